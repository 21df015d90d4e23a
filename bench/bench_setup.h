#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class Application;
}

namespace road_bench {

// A client data folder under base with the stand-in rules, a frame loop and a started back
// end whose clock moves a little past every fruit's ripening at each read.
class Client {
 public:
  explicit Client(const std::filesystem::path& base);
  ~Client();
  const std::filesystem::path& Folder() const { return folder_; }
  // Runs frames until done holds.
  void RunUntil(const std::function<bool()>& done);
  // Blocks, as an idle frame loop would, until the worker has queued one more entry for upload
  // (or a second has passed): a main thread spinning meanwhile would slow the worker's disk
  // calls on a virtual machine.
  void AwaitQueued();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::Application> app_;
  std::mutex mutex_;
  std::condition_variable queuedEvent_;
  int64_t queued_ = 0;  // guarded by mutex_
  int64_t awaited_ = 0;
};

}  // namespace road_bench
