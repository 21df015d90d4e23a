#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/farm_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_dump_reader.h"

namespace e2e {

// The node a run awaits as "the home screen is open": the home screen's root in the panel
// registry.
inline constexpr const char* kHomeScreen = "GlobalUI/MainUI";
// The frame count of a run that the test stops itself: more frames than any test waits for.
// Such a run is not cut short by its count, which passes faster than its real-time uploads.
inline constexpr int kFramesUntilStopped = 1'000'000;

// Input-script lines of the start-up, meant to be joined (each block counts its frames from its
// own first await):
// the title screen's prompt (the review configuration is in), a tap on it, the SDK's login
// panel;
std::string TitleToLogin();
// on the login panel, the guest button; a stored guest first closes the SDK's guest tip;
std::string GuestLogin(bool storedGuest);
// the prompt and a tap on it, for a stored full account, which logs in at once;
std::string TitleTap();
// the home screen's root.
std::string AwaitHome();
// The going of the busy overlays, the game's and the SDK's, which hold the screen while a request
// waits for its answer (real time, however fast the frames pass): a tap after such a request
// lands only then.
std::string AwaitIdle();

// The login a client folder holds, as the SDK stores it.
struct StoredLogin {
  std::string account;  // decimal text; "" when none
  int32_t player = 0;
  std::string token;
  bool guest = false;
};

// farm-servers on a data folder of their own and one device's client folder, with runs of
// `farm --headless` through the start-up, as separate processes. A test that cannot start the
// servers fails.
class GameSession {
 public:
  GameSession();
  ~GameSession();

  bool ok() const { return servers_ != nullptr; }
  const testing_support::FarmServers& servers() const { return *servers_; }
  std::filesystem::path serversDir() const { return dir_.path() / "servers"; }
  std::filesystem::path clientDir() const { return dir_.path() / "client"; }
  std::filesystem::path scratch() const { return dir_.path(); }

  // A run on the client folder with the script; with an untilPath it ends in the frame where
  // that node shows (farm --until), and fails when `frames` pass first.
  testing_support::FarmResult Play(const std::string& script, const std::string& untilPath,
                                   const std::vector<std::string>& extra = {},
                                   int64_t frames = 3000);

  StoredLogin Login() const;
  // The game-server address the client stored from the gateway.
  std::string StoredGameServer() const;
  // Accounts the services server holds.
  int AccountCount() const;
  // Registers an e-mail account through the services API, logs it in there, and stores that
  // login in the client folder as the SDK would have; the stored login.
  StoredLogin StoreFullAccount(const std::string& address, const std::string& password);

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::FarmServers> servers_;
};

// farm run by the test itself on a session's client folder, so that the test can watch what it
// shows and what reaches the game server while it plays: --headless with the script and a dump
// of the UI tree every `every` frames up to `last`. The run goes on past its last dump until it
// is stopped, since its uploads go out in real time however fast the frames pass. Stopped, its
// dumps removed, when it goes.
class WatchedFarm {
 public:
  WatchedFarm(const GameSession& session, const std::string& script, int every, int last);
  ~WatchedFarm();
  WatchedFarm(const WatchedFarm&) = delete;
  WatchedFarm& operator=(const WatchedFarm&) = delete;

  bool ok() const { return farm_ != nullptr; }
  std::string output() const { return farm_ ? farm_->output() : ""; }
  void Stop();

  // Waits until a dump shows what `shows` looks for, reading the dumps in order as they come
  // (a dump is whole once the next exists) and removing those read before it; the dump that
  // showed it is read again by the next wait. False when the limit passes or the run ends first
  // or no whole dump is left to come (a failed line of the script says why in the output).
  bool AwaitDump(const std::function<bool(const testing_support::TreeDump&)>& shows,
                 std::chrono::seconds limit = std::chrono::seconds(40));
  // The same for a visible node at the path, and for one that also shows the text.
  bool AwaitShown(const std::string& path);
  bool AwaitText(const std::string& path, const std::string& text);

 private:
  std::filesystem::path Dump(int frame) const;

  std::filesystem::path at_;
  int every_;
  int last_;
  int next_;  // the oldest dump not yet read
  bool stopped_ = false;
  std::unique_ptr<testing_support::ChildProcess> farm_;
};

// Polls `done` every 100 ms until it holds or the limit passes.
bool AwaitTrue(const std::function<bool()>& done,
               std::chrono::seconds limit = std::chrono::seconds(40));

}  // namespace e2e
