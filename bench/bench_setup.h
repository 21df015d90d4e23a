#pragma once

#include <filesystem>
#include <functional>
#include <memory>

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

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::Application> app_;
};

}  // namespace road_bench
