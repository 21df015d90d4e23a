// The start-up chain after the login: the game server's address from the gateway with its
// stored copy and time-outs, the back end's start with the script check, the player load and
// its outcomes, the panels and the home screen; the update outcomes; a restart in the middle.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/data/data_service.h"
#include "backend/luasup/update_holder.h"
#include "game/guide/game_guide.h"
#include "game/resources/global_audio.h"
#include "game/startup/game_manager.h"
#include "platform/core/preferences.h"
#include "platform/core/url_opener.h"
#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_translate.h"
#include "standin/servers/game_server.h"
#include "tests/startup/startup_world.h"
#include "tests/support/free_port.h"
#include "tests/support/loopback_server.h"
#include "ui/framework/global_tips.h"
#include "ui/loading/game_loading.h"

namespace startup_test {
namespace {

using game::GameManager;
using sdk::ZylTranslate;

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

std::string StoredAddress() {
  return platform::Preferences::Shared().GetString(GameManager::GameServerHostPortKey);
}

// ---- the whole chain against the stand-in servers

class ChainTest : public StartupWorld {
 protected:
  void SetUp() override {
    StartupWorld::SetUp();
    StartServers();
    // The game server's address comes from the gateway, not from the test.
    backend::Consts::InitHostPort("");
    ui::GameLoading::ShowNothing();
  }

  bool LoginOverlayOpen() const { return sdk::ZylLoading::IsOpen(GameManager::kLoginLoadingId); }
};

TEST_F(ChainTest, AGuestReachesTheHomeScreenThroughTheGatewayTheScriptsAndThePlayerLoad) {
  GameManager::OnLoginFinished();
  EXPECT_TRUE(LoginOverlayOpen());
  ASSERT_TRUE(RunUntil([&] { return HomeOpened(); }, 20)) << LogText();
  EXPECT_EQ(StoredAddress(), servers_.Game().BaseUrl());
  EXPECT_EQ(backend::Consts::HostPort(), servers_.Game().BaseUrl());
  EXPECT_EQ(backend::Consts::Uid(), uid_);
  EXPECT_EQ(backend::Consts::Pid(), pid_);
  EXPECT_TRUE(backend::LogicInitor::IsInited());
  EXPECT_TRUE(Logged("update stage:Complete, progress:100"));
  EXPECT_FALSE(LoginOverlayOpen());
  EXPECT_FALSE(TitleShown());
  EXPECT_EQ(game::GlobalAudio::bgmIndex(), 0);
  EXPECT_TRUE(backend::DataService::DB().GetPlayer(pid_).has_value()) << "the record is stored";
  // A new player is offered the first step of the tutorial only.
  EXPECT_EQ(game::GameGuide::guideDialogList(),
            std::deque<game::GuideType>{game::GuideType::GuidePuzzleFirst});
}

// A restart while the player load is out ends that chain: its answer opens nothing over the
// title screen and its login.
TEST_F(ChainTest, ARestartWhileThePlayerLoadIsOutOpensNothingAfterwards) {
  GameManager::OnLoginFinished();
  ASSERT_TRUE(RunUntil([] { return backend::LogicInitor::IsInited(); }, 20)) << LogText();
  GameManager::RestartGame(true);
  // The player load answers (its answer logged, or dropped as ended), then the frames in which
  // the home screen would open.
  ASSERT_TRUE(RunUntil([&] { return Logged("重启后不再继续") || Logged("玩家数据:"); }, 20))
      << LogText();
  for (int i = 0; i < 60; ++i) {
    Frame();
  }
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
  EXPECT_TRUE(LoginPanelsShown());
  EXPECT_FALSE(LoginOverlayOpen()) << "the ended chain closed its overlay";
}

TEST_F(ChainTest, AStoredBanStopsTheChainWithTheTimeLeft) {
  StartGame(protocol::Player());
  backend::LogicInitor::Destroy();
  const int64_t left = [&] {
    backend::DataService::DB().Init();
    return backend::DataService::DB().ForbiddenLogin(pid_);
  }();
  ASSERT_GT(left, 0);
  sdk::ZylSDKHttp::isNetworkOk = false;  // the stored record and its ban
  GameManager::OnLoginFinished();
  ASSERT_TRUE(RunUntil([&] { return !LastTip().empty(); }, 20)) << LogText();
  EXPECT_TRUE(LastTip() == GameManager::ForbiddenTipText(left) ||
              LastTip() == GameManager::ForbiddenTipText(left - 1))
      << LastTip();
  for (int i = 0; i < 30; ++i) {
    Frame();
  }
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
  EXPECT_FALSE(LoginOverlayOpen());
}

// ---- the update outcomes, as the script check reports them through the stage handler

class UpdateOutcomeTest : public StartupWorld {
 protected:
  void SetUp() override {
    StartupWorld::SetUp();
    StartGame();
    OpenPanels();
    platform::UrlOpener::SetHandler([this](const std::string& url) {
      opened_.push_back(url);
      return platform::Status::Ok();
    });
  }
  void TearDown() override {
    platform::UrlOpener::SetHandler(nullptr);
    StartupWorld::TearDown();
  }
  static void Report(backend::UpdateStage stage) {
    backend::UpdateHolder::Instance().ProgressHandler(stage, 0);
  }
  std::vector<std::string> opened_;
};

TEST_F(UpdateOutcomeTest, NewScriptsRestartToTheTitleScreenWithoutTheLogin) {
  sdk::ZylSDKHttp::isNetworkOk = false;
  Report(backend::UpdateStage::NeedRestart);
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
  EXPECT_FALSE(LoginPanelsShown());
  EXPECT_TRUE(sdk::ZylSDKHttp::isNetworkOk);
  EXPECT_TRUE(GameManager::isRestartGame);
  EXPECT_EQ(LastTip(), Tr("NeedDownloadTip"));
  ui::GlobalTips::tipsList().back()->btParent->child(0)->GetComponent<platform::Button>()->Click();
  Frame();
  EXPECT_TRUE(TipTexts().empty()) << "its button closes it";
}

TEST_F(UpdateOutcomeTest, AForcedUpdateLeavesATipWhoseButtonOnlyOpensTheUpdatePage) {
  Report(backend::UpdateStage::NeedForceUpdate);
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
  EXPECT_FALSE(LoginPanelsShown()) << "shown by the restart, hidden again";
  EXPECT_EQ(LastTip(), Tr("NeedUpdateClientTip"));
  for (int press = 0; press < 2; ++press) {
    ui::GlobalTips::tipsList()
        .back()
        ->btParent->child(0)
        ->GetComponent<platform::Button>()
        ->Click();
    Frame();
  }
  EXPECT_EQ(opened_, std::vector<std::string>(2, sdk::ZylConfig::UpdateURL()));
  EXPECT_EQ(LastTip(), Tr("NeedUpdateClientTip")) << "the tip stays";
}

TEST_F(UpdateOutcomeTest, TheLoginsCallbackAnswersOnceWhateverIsReportedLater) {
  int answers = 0;
  GameManager::LogicInit([&](bool) { ++answers; });
  EXPECT_EQ(answers, 1) << "without network the installed scripts answer at once";
  for (auto stage : {backend::UpdateStage::Complete, backend::UpdateStage::Fail,
                     backend::UpdateStage::FailNoLua, backend::UpdateStage::NeedForceUpdate}) {
    Report(stage);
  }
  EXPECT_EQ(answers, 1);
}

// Without scripts the back end cannot start: the login goes nowhere, with the network notice.
TEST_F(ChainTest, WithoutScriptsTheLoginEndsOnTheTitleScreenWithTheNetworkNotice) {
  std::filesystem::remove(client_.path() / "lua/codeversion.lua.out");
  sdk::ZylSDKHttp::isNetworkOk = false;
  GameManager::OnLoginFinished();
  EXPECT_TRUE(Logged("update stage:FailNoLua"));
  EXPECT_TRUE(Logged("LogicInit Fail!"));
  EXPECT_EQ(Toast(), Tr("sdkNetworkError"));
  EXPECT_FALSE(LoginOverlayOpen());
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
}

}  // namespace
}  // namespace startup_test
