#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// A program run as a separate process for end-to-end tests: its standard output and error are
// gathered together, as they come, so a test can wait for a line and show everything on failure.
// The destructor stops a process still running (SIGTERM, then SIGKILL after two seconds).
class ChildProcess {
 public:
  // Starts argv[0] with the given arguments; the environment is the test's, with `environment`
  // set on top. nullptr with *error when it cannot be started.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::map<std::string, std::string>& environment,
                                             std::string* error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits until the output holds the whole line `line`; false when the process closes its
  // output (usually: it ended) or the time runs out first.
  bool WaitForLine(std::string_view line, std::chrono::milliseconds limit);
  // The exit status once the process has ended (a signal's death is 128 + the signal), or
  // nothing when the time runs out first.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  // Sends SIGTERM and waits for the end (then SIGKILL); returns the exit status.
  int Stop(std::chrono::milliseconds limit = std::chrono::seconds(2));
  void Kill();

  pid_t pid() const { return pid_; }
  // Everything the process wrote so far.
  std::string output() const;

 private:
  ChildProcess() = default;
  void Read(int fd);

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  bool closed_ = false;
};

}  // namespace testing_support
