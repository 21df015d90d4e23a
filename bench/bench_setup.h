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

// A fresh folder under base (the temporary folder unless given), removed with everything in it
// when this goes, so that a run leaves nothing behind.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name, const std::filesystem::path& base =
                                                      std::filesystem::temp_directory_path());
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether the program was asked for its smoke form (--smoke): a very short run of each
// benchmark, for CI, that checks they work, not what they measure.
bool SmokeRun(int argc, char** argv);

// A client data folder under base with the stand-in rules, a frame loop and a started back
// end whose clock moves a little past every fruit's ripening at each read.
class Client {
 public:
  explicit Client(const std::filesystem::path& base = std::filesystem::temp_directory_path());
  ~Client();
  const std::filesystem::path& Folder() const { return folder_.path(); }
  // Runs frames until done holds, sleeping briefly between frames that found it false: the
  // main thread does not spin beside the worker, and nothing of the wait lands on the worker.
  void RunUntil(const std::function<bool()>& done);
  // Blocks until the upload queue is empty (or the time is up); false on the time-out.
  bool AwaitDrained(std::chrono::seconds limit);

 private:
  ScratchFolder folder_;
  std::unique_ptr<platform::Application> app_;
  std::mutex mutex_;
  std::condition_variable queueEvent_;
  int32_t queueLength_ = 0;  // guarded by mutex_
};

}  // namespace road_bench
