#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/application.h"
#include "protocol/player_db_data.pb.h"
#include "standin/servers/servers_app.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_stage.h"

namespace startup_test {

// The game's start-up in a test: a client data folder with the committed rule scripts, a
// headless stage with the game's tables, the SDK stepped every frame, the back end's delivery
// object, and on demand the stand-in servers (in this process, on loopback) with a signed-in
// guest. Everything the start-up sets is put back at the end.
class StartupWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The stand-in servers, a guest stored as the SDK's login, the SDK pointed at the servers
  // and the game server's certificate trusted.
  void StartServers();
  // What a login leaves behind: LogicInit with every handler (the script check without
  // network, so the installed scripts start the back end), the record loaded into the rules
  // and the store, and the player state.
  void StartGame(const protocol::Player& player = protocol::Player());
  // The panel registry, as the home screen's start leaves it.
  void OpenPanels();

  void Frame(double dt = 1.0 / 60);
  // Frames until done holds (a millisecond apart, for the network) or the wall-time limit.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10);

  // What the player sees.
  std::vector<std::string> TipTexts() const;  // the open tip dialogs' texts, oldest first
  std::string LastTip() const;                // "" when none is open
  std::string Toast() const;                  // the toast on screen, "" when none
  bool TitleShown() const;
  bool LoginPanelsShown() const;
  bool HomeOpened() const;  // the panel registry exists
  bool Logged(std::string_view text) const;
  int CountLogged(std::string_view text) const;
  // Every line logged so far, for failure messages.
  std::string LogText() const;

  uint32_t pid() const { return pid_; }

  testing_support::TempDir client_;
  testing_support::TempDir server_;
  platform_test::LogCapture log_;
  std::unique_ptr<platform::Application> app_;
  std::unique_ptr<ui_test::StageHolder> stage_;
  standin::ServersApp servers_;
  uint32_t uid_ = 7;
  uint32_t pid_ = 4242;
  std::string token_ = "token-of-test";
};

}  // namespace startup_test
