#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/farm_process.h"
#include "tests/support/temp_dir.h"

namespace e2e {

// The node a run awaits as "the home screen is open": the home screen's root in the panel
// registry.
inline constexpr const char* kHomeScreen = "GlobalUI/MainUI";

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

}  // namespace e2e
