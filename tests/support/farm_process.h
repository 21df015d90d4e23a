#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

namespace testing_support {

// The stand-in servers as a separate process: `farm-servers --data DIR --port N` on a free
// loopback port, started and ready (its "ready" line seen) or nullptr with the reason and its
// output in *error. Stopped with SIGTERM when the object goes. Its configuration host serves a
// review configuration that puts no version under review for the default channel, as the
// maker's host does for every published channel; a test may publish another.
class FarmServers {
 public:
  static std::unique_ptr<FarmServers> Start(const std::filesystem::path& dataDir,
                                            std::string* error);
  ~FarmServers();

  int port() const { return port_; }
  // The services server, configuration and download hosts: "http://127.0.0.1:N/".
  std::string url() const;
  // The certificate a client trusts for the game server on port N + 1.
  std::filesystem::path caFile() const { return dataDir_ / "ca.pem"; }
  std::string output() const { return process_->output(); }
  // Writes the review configuration the configuration host serves for the game's bundle and
  // that channel (a ZylEnum::ChannelType name), e.g. {"version": "0.1.0"}.
  void PublishReviewConfig(const std::string& channel, const std::string& json) const;
  // Stops it now (SIGTERM) and returns its exit status.
  int Stop() { return process_->Stop(); }

 private:
  FarmServers() = default;
  std::unique_ptr<ChildProcess> process_;
  std::filesystem::path dataDir_;
  int port_ = 0;
};

// One headless run of `farm`, its settings as the command line takes them.
struct FarmRun {
  std::filesystem::path dataDir;  // --data, when not empty
  std::string serversUrl;         // --servers
  std::filesystem::path caFile;   // --ca
  std::string channel;            // --channel
  int64_t frames = 60;            // --frames
  double frameMs = 16;            // --frame-ms
  std::string inputScript;        // the text of --input, written to a file beside the outputs
  std::vector<std::pair<int64_t, std::filesystem::path>> treeDumps;    // --dump-tree
  std::vector<std::pair<int64_t, std::filesystem::path>> screenshots;  // --screenshot
  std::vector<std::string> extraArguments;
  std::chrono::milliseconds timeLimit = std::chrono::seconds(30);

  // Points the run at the servers: --servers and --ca.
  FarmRun& Against(const FarmServers& servers);
};

struct FarmResult {
  int exitCode = -1;  // -1 when it could not start or ran past its time limit
  bool timedOut = false;
  std::string output;  // standard output and error together
  bool ok() const { return exitCode == 0; }
  // For a failure message: the exit status and the output.
  std::string Describe() const;
};

// Runs farm --headless with the run's settings (audio on the dummy driver) and waits for it.
// The input script's file goes into `scratch` (a temporary folder of the test).
FarmResult RunFarm(const FarmRun& run, const std::filesystem::path& scratch);
// The same with the arguments after --headless as they stand (for bad command lines).
FarmResult RunFarmWith(const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

// The programs under test, as the build made them.
std::string FarmProgram();
std::string FarmServersProgram();

}  // namespace testing_support
