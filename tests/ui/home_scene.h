#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "protocol/player_db_data.pb.h"

namespace platform {
class Application;
class Node;
}  // namespace platform

namespace ui {
class MainUI;
}

namespace home_test {

// The home screen as the start-up leaves it: the game's translation tables read, the common
// assets preloaded, the panel registry
// under the canvas and the home screen shown on its bottom layer, after one frame. The back end
// must run and the player state hold the record.
ui::MainUI* OpenHome(platform::Application& app, platform::Node* canvas);

// The back end of a client as the player load leaves it, for screens drawn without a login: the
// committed rule scripts in the data folder (which must be the persistent data path), the local
// store and the rules holding the player, the working copy taken from it, and a server clock
// that stands still until the caller moves it. No game server: operations stay queued. The
// tutorial, the home screen's once-a-second countdown and the clock start afresh; the end puts
// the back end's shared state back. Main thread; one at a time.
class HomeBackend {
 public:
  static constexpr int64_t kStart = 1'800'000'000'000;  // the clock's first reading, ms

  explicit HomeBackend(const std::filesystem::path& dataFolder);
  ~HomeBackend();
  HomeBackend(const HomeBackend&) = delete;
  HomeBackend& operator=(const HomeBackend&) = delete;

  // Starts the back end with the player; false when it cannot start.
  bool Start(const protocol::Player& player);

  int64_t Now() const { return deviceMs_.load(); }
  void SetNow(int64_t ms) { deviceMs_.store(ms); }
  // Runs frames of frameSeconds for about seconds, the clock moving with them.
  void Run(platform::Application& app, double seconds, double frameSeconds = 1.0 / 60);

 private:
  std::filesystem::path folder_;
  std::atomic<int64_t> deviceMs_{kStart};
};

}  // namespace home_test
