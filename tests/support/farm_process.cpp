#include "tests/support/farm_process.h"

#include <fstream>
#include <sstream>

#include "tests/support/free_port.h"

namespace testing_support {
namespace {

constexpr const char* kBundleId = "com.sorrelgrove.farm";

void WriteReviewConfig(const std::filesystem::path& dataDir, const std::string& channel,
                       const std::string& json) {
  const auto folder = dataDir / "config" / kBundleId / channel;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "review.json") << json;
}

}  // namespace

std::string FarmProgram() {
  return FARM_PROGRAM;
}

std::string FarmServersProgram() {
  return FARM_SERVERS_PROGRAM;
}

std::unique_ptr<FarmServers> FarmServers::Start(const std::filesystem::path& dataDir,
                                                std::string* error) {
  // The game server takes the port after the chosen one, which another test may hold: a start
  // that fails is tried again on another port.
  constexpr int kAttempts = 5;
  std::string outputs;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int port = FreeLoopbackPort();
    auto process = ChildProcess::Start(
        {FarmServersProgram(), "--data", dataDir.string(), "--port", std::to_string(port)}, {},
        error);
    if (!process) {
      return nullptr;
    }
    if (process->WaitForLine("ready", std::chrono::seconds(20))) {
      std::unique_ptr<FarmServers> servers(new FarmServers());
      servers->process_ = std::move(process);
      servers->dataDir_ = dataDir;
      servers->port_ = port;
      return servers;
    }
    process->Stop();
    outputs += "--- attempt on port " + std::to_string(port) + ":\n" + process->output();
  }
  *error = "farm-servers never became ready:\n" + outputs;
  return nullptr;
}

FarmServers::~FarmServers() = default;

void FarmServers::PublishReviewConfig(const std::string& channel, const std::string& json) const {
  WriteReviewConfig(dataDir_, channel, json);
}

std::string FarmServers::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

FarmRun& FarmRun::Against(const FarmServers& servers) {
  serversUrl = servers.url();
  caFile = servers.caFile();
  return *this;
}

std::string FarmResult::Describe() const {
  std::ostringstream out;
  out << "farm "
      << (timedOut ? "ran past its time limit" : "exited with " + std::to_string(exitCode))
      << "; its output:\n"
      << output;
  return out.str();
}

FarmResult RunFarm(const FarmRun& run, const std::filesystem::path& scratch) {
  std::vector<std::string> args = {"--frames", std::to_string(run.frames), "--frame-ms",
                                   std::to_string(run.frameMs)};
  auto add = [&args](const char* option, const std::string& value) {
    if (!value.empty()) {
      args.push_back(option);
      args.push_back(value);
    }
  };
  add("--data", run.dataDir.string());
  add("--servers", run.serversUrl);
  add("--ca", run.caFile.string());
  add("--channel", run.channel);
  if (!run.inputScript.empty()) {
    const std::filesystem::path script = scratch / "input-script.txt";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << run.inputScript;
    add("--input", script.string());
  }
  for (const auto& [frame, path] : run.treeDumps) {
    add("--dump-tree", std::to_string(frame) + ":" + path.string());
  }
  for (const auto& [frame, path] : run.screenshots) {
    add("--screenshot", std::to_string(frame) + ":" + path.string());
  }
  args.insert(args.end(), run.extraArguments.begin(), run.extraArguments.end());
  return RunFarmWith(args, run.timeLimit);
}

FarmResult RunFarmWith(const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeLimit) {
  std::vector<std::string> args = {FarmProgram(), "--headless"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  FarmResult result;
  std::string error;
  auto process = ChildProcess::Start(args, {{"SDL_AUDIODRIVER", "dummy"}}, &error);
  if (!process) {
    result.output = error;
    return result;
  }
  if (auto status = process->Wait(timeLimit)) {
    result.exitCode = *status;
  } else {
    result.timedOut = true;
    process->Kill();
  }
  result.output = process->output();
  return result;
}

}  // namespace testing_support
