// The start-up chain after the login: the game server's address from the gateway with its
// stored copy and time-outs, the back end's start with the script check, the player load and
// its outcomes, the panels and the home screen; the update outcomes; a restart in the middle.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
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
#include "game/startup/outside_services.h"
#include "platform/core/clipboard.h"
#include "platform/core/preferences.h"
#include "platform/core/url_opener.h"
#include "platform/outside/recording_clients.h"
#include "platform/outside/rewarded_ad.h"
#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "sdk/anti_indulgence_api.h"
#include "sdk/promotion.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_ad.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_crash_report.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_translate.h"
#include "standin/servers/game_server.h"
#include "standin/servers/services_store.h"
#include "tests/startup/startup_world.h"
#include "tests/support/free_port.h"
#include "tests/support/loopback_server.h"
#include "ui/beach/beach_ui.h"
#include "ui/beach/fish_book_ui.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/input_ui.h"
#include "ui/loading/game_loading.h"

namespace startup_test {
namespace {

using game::GameManager;
using sdk::ZylTranslate;

// Expected texts go through the same translation as the game's own, so the tests hold in whichever
// language is set.
std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

// Reads the saved copy of the address, as distinct from the one in use, which Consts::HostPort
// gives.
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

  // Asks for the login's overlay by its id, so another loading overlay that happens to be open
  // does not count.
  bool LoginOverlayOpen() const { return sdk::ZylLoading::IsOpen(GameManager::kLoginLoadingId); }
};

TEST_F(ChainTest, AGuestReachesTheHomeScreenThroughTheGatewayTheScriptsAndThePlayerLoad) {
  // The chain is entered where a finished login enters it. The overlay is already open when the
  // call returns, before a frame has run or a server has answered.
  GameManager::OnLoginFinished();
  EXPECT_TRUE(LoginOverlayOpen());
  ASSERT_TRUE(RunUntil([&] { return HomeOpened(); }, 20)) << LogText();
  // Set-up cleared the address in use, so the gateway's answer has to have reached both places:
  // the saved preference and the back end.
  EXPECT_EQ(StoredAddress(), servers_.Game().BaseUrl());
  EXPECT_EQ(backend::Consts::HostPort(), servers_.Game().BaseUrl());
  EXPECT_EQ(backend::Consts::Uid(), uid_);
  EXPECT_EQ(backend::Consts::Pid(), pid_);
  EXPECT_TRUE(backend::LogicInitor::IsInited());
  EXPECT_TRUE(Logged("update stage:Complete, progress:100"));
  // The overlay and the title screen must both be gone, or they would lie over a home screen that
  // has opened.
  EXPECT_FALSE(LoginOverlayOpen());
  EXPECT_FALSE(TitleShown());
  EXPECT_EQ(game::GlobalAudio::bgmIndex(), 0);
  EXPECT_TRUE(backend::DataService::DB().GetPlayer(pid_).has_value()) << "the record is stored";
  // A new player is offered the first step of the tutorial only.
  EXPECT_EQ(game::GameGuide::guideDialogList(),
            std::deque<game::GuideType>{game::GuideType::GuidePuzzleFirst});
}

// Gives the names of all the calls in order or, with a second argument, the first argument of each
// call to that operation. Start("k") followed by LogEvent("a") gives "Start", "LogEvent" without a
// filter and "a" when filtered by "LogEvent". A call that matches the filter must have at least
// one argument.
std::vector<std::string> Operations(const std::vector<platform::RecordedCall>& calls,
                                    const std::string& only = "") {
  std::vector<std::string> names;
  for (const auto& call : calls) {
    if (only.empty()) {
      names.push_back(call.operation);
    } else if (call.operation == only) {
      names.push_back(call.arguments.at(0));
    }
  }
  return names;
}

// The game's own start, from the settings object's hand-over to the home screen, with the
// engine layer's recording clients: the outside services start where the chain puts them, a
// share code on the clipboard binds its promoter, and the scripts' words reach the text filter
// that the name dialogs ask.
class OutsideServicesTest : public ChainTest {
 protected:
  void SetUp() override {
    ChainTest::SetUp();
    sdk::ZylAnalytics::SetClient(analytics);
    sdk::ZylCrashReport::SetClient(crashReports);
    // These flags outlive a test. Setting them to false makes each test begin with services that
    // have not been started, whatever ran before it.
    sdk::ZylCrashReport::isInit = false;
    sdk::ZylAD::SetClient(ads);
    sdk::ZylAD::instance().isInit = false;
  }
  // The word check, the clipboard and the clients are shared by the whole process, so they are
  // taken back before the base class clears up, and a later test does not meet them.
  void TearDown() override {
    ui::InputUI::SetSensitiveWordsCheck(nullptr);
    platform::Clipboard::SetText("");
    sdk::ZylAnalytics::SetClient(nullptr);
    sdk::ZylCrashReport::SetClient(nullptr);
    sdk::ZylAD::SetClient(nullptr);
    ChainTest::TearDown();
  }
  // Shared ownership lets the fixture read the recorded calls while the SDK classes hold the same
  // clients.
  std::shared_ptr<platform::RecordingAnalytics> analytics =
      std::make_shared<platform::RecordingAnalytics>();
  std::shared_ptr<platform::RecordingCrashReports> crashReports =
      std::make_shared<platform::RecordingCrashReports>();
  std::shared_ptr<platform::StandinRewardedAd> ads =
      std::make_shared<platform::StandinRewardedAd>();
};

// True for text of exactly the given length made of digits and the letters a to f. With 4 digits
// "0a9f" passes, while "0A9F" and "0a9" do not. It lets a test check the form of a key without
// repeating the key.
bool LowerHex(const std::string& text, size_t digits) {
  return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

TEST_F(OutsideServicesTest, AStartReachesThemTheShareCodeAndTheScriptsWords) {
  // Made directly in the store, because the share code needs the id of an account that the server
  // knows.
  const std::optional<standin::Account> promoter = servers_.Store().CreateGuest("device-promoter");
  ASSERT_TRUE(promoter.has_value());
  std::string module = sdk::ZylConfig::ModuleName();
  std::transform(module.begin(), module.end(), module.begin(), ::tolower);
  platform::Clipboard::SetText(sdk::EncodeBase64(
      module + ":///share?st=" + sdk::ZylEnum::Name(sdk::ZylServer::GetServerType()) +
      "&id=" + std::to_string(promoter->userId)));

  GameManager::InitGame();
  // Compared before any frame has run, so this is what InitGame does at once. The list is exact:
  // an additional analytics call during the start would fail here.
  ASSERT_EQ(Operations(analytics->calls()), (std::vector<std::string>{"Start", "SetLogEnabled"}))
      << "analytics starts first";
  EXPECT_TRUE(LowerHex(analytics->calls()[0].arguments.at(0), 24)) << "the analytics app key";
  EXPECT_EQ(analytics->calls()[0].arguments.at(1), sdk::ZylConfig::AndroidChannelName());
  EXPECT_TRUE(crashReports->calls().empty()) << "not before the review configuration";
  // The crash reports wait for an answer from the server, so frames have to run before they can
  // start.
  ASSERT_TRUE(RunUntil([&] { return !crashReports->calls().empty(); })) << LogText();
  // The debug mode and the report level are set before Start, and the comparison includes that
  // order.
  ASSERT_EQ(Operations(crashReports->calls()),
            (std::vector<std::string>{"SetDebugMode", "SetAutoReportLevel", "Start"}));
  EXPECT_EQ(crashReports->calls()[0].arguments, std::vector<std::string>{"false"});
  EXPECT_EQ(crashReports->calls()[1].arguments, std::vector<std::string>{"error"});
  EXPECT_FALSE(crashReports->calls()[2].arguments.at(0).empty()) << "the crash-report app id";
  // A single copy is kept so that the search and the end it is compared with belong to the same
  // vector, even if calls() returns a new one each time.
  const std::vector<platform::RecordedCall> adCalls = ads->calls();
  const auto adStart = std::find_if(adCalls.begin(), adCalls.end(),
                                    [](const auto& call) { return call.operation == "Start"; });
  ASSERT_NE(adStart, adCalls.end());
  EXPECT_FALSE(adStart->arguments.at(0).empty()) << "the ad app id";
  EXPECT_TRUE(LowerHex(adStart->arguments.at(1), 32)) << "the ad app key";
  EXPECT_FALSE(sdk::ZylAD::instance().placementId.empty());
  EXPECT_EQ(sdk::ZylAD::instance().sceneId,
            game::OutsideServices::AdSceneId(sdk::ZylConfig::Channel()));
  // The comparison above takes its expected value from the game's own function, so two empty
  // strings would agree. This check rules that out.
  EXPECT_FALSE(sdk::ZylAD::instance().sceneId.empty()) << "the Play channel has a scenario";

  GameManager::OnLoginFinished();
  ASSERT_TRUE(RunUntil([&] { return HomeOpened(); }, 20)) << LogText();
  // Filtering by LogEvent leaves out the start-up calls recorded earlier, so these are the events
  // of the login itself, in order.
  EXPECT_EQ(Operations(analytics->calls(), "LogEvent"),
            (std::vector<std::string>{"play_sdk_login", "play_sdk_login_success", "play_user"}));
  // The binding is a request of its own and may finish after the home screen opens, hence the
  // second wait. The store gives 0 for an account without a promoter.
  ASSERT_TRUE(RunUntil([&] { return servers_.Store().Promoter(uid_) != 0; })) << LogText();
  EXPECT_EQ(servers_.Store().Promoter(uid_), promoter->userId);

  // The word is found inside a longer text. The same filter must then stop the name dialog: the
  // text is refused with a message and the callback is not called.
  EXPECT_TRUE(sdk::AntiIndulgence::Api::HasSensitiveWords("the moderator"));
  ui::InputUI* input = ui::GlobalUI::inputUI();
  ASSERT_NE(input, nullptr);
  std::vector<std::string> accepted;
  input->BuildInputUIPlayer("a moderator", false,
                            [&accepted](const std::string& t) { accepted.push_back(t); });
  input->CheckInput();
  EXPECT_EQ(Toast(), Tr("kInputError"));
  EXPECT_TRUE(accepted.empty());
}

// The beach game is the game manager's, and dormant: the way to the home screen generates no
// beach and builds none of its views; called, the game manager's generator and energy gate work.
TEST_F(ChainTest, TheBeachIsTheGameManagersAndNothingOnTheWayHomeReachesIt) {
  // The beach state is static, so a destructor puts it back. That also covers an ASSERT, which
  // leaves the test early.
  struct Restore {
    ~Restore() {
      GameManager::LayerCount = 2;
      GameManager::fishDataList.clear();
      GameManager::fishCount = GameManager::fishCountPicked = GameManager::mapID = 0;
      GameManager::shovelCount = 0;
    }
  } restore;
  GameManager::OnLoginFinished();
  ASSERT_TRUE(RunUntil([&] { return HomeOpened(); }, 20)) << LogText();
  EXPECT_TRUE(GameManager::fishDataList.empty());
  EXPECT_EQ(GameManager::LayerCount, 2);
  EXPECT_EQ(GameManager::shovelCount, 0);
  platform::Node* canvas = stage_->canvas();
  // Looks for the views themselves, since the values above would not show a beach screen that had
  // been built but not yet used.
  EXPECT_EQ(canvas->GetComponentInChildren<ui::BeachUI>(), nullptr);
  EXPECT_EQ(canvas->GetComponentInChildren<ui::FishBookUI>(), nullptr);

  EXPECT_EQ(GameManager::GridColor, (sdk::Color{253 / 255.0f, 247 / 255.0f, 185 / 255.0f, 1}));
  // Every value checked below differs from the state just confirmed: the layers go from 2 to 3 and
  // the shovels from 0 to 5, so the change can only come from this call.
  ASSERT_TRUE(GameManager::BeachCombing(1));
  EXPECT_EQ(GameManager::mapID, 1);
  EXPECT_EQ(GameManager::LayerCount, 3);
  EXPECT_EQ(GameManager::shovelCount, 5);
  EXPECT_FALSE(GameManager::fishDataList.empty());
  EXPECT_FALSE(GameManager::CheckEnergy()) << "no legacy record, no energy";
  EXPECT_EQ(LastTip(), ZylTranslate::Translate("kEnergyTip", 5));
}

// A restart while the player load is out ends that chain: its answer opens nothing over the
// title screen and its login.
TEST_F(ChainTest, ARestartWhileThePlayerLoadIsOutOpensNothingAfterwards) {
  GameManager::OnLoginFinished();
  // Being inited marks the gap the test needs: the back end has started, but the home screen still
  // waits for the player's data. The restart has to fall into that gap.
  ASSERT_TRUE(RunUntil([] { return backend::LogicInitor::IsInited(); }, 20)) << LogText();
  GameManager::RestartGame(true);
  // The player load answers (its answer logged, or dropped as ended), then the frames in which
  // the home screen would open.
  ASSERT_TRUE(RunUntil([&] { return Logged("重启后不再继续") || Logged("玩家数据:"); }, 20))
      << LogText();
  // That something does not happen has no event to wait for, so the test runs a fixed number of
  // frames and then looks.
  for (int i = 0; i < 60; ++i) {
    Frame();
  }
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
  EXPECT_TRUE(LoginPanelsShown());
  EXPECT_FALSE(LoginOverlayOpen()) << "the ended chain closed its overlay";
}

// Starts the game once to leave a stored record, shuts the back end down, and reads the time left
// from the database. The login chain must then stop at the ban and show that time.
TEST_F(ChainTest, AStoredBanStopsTheChainWithTheTimeLeft) {
  StartGame(protocol::Player());
  backend::LogicInitor::Destroy();
  // The database is opened again first, because the back end has just been destroyed.
  const int64_t left = [&] {
    backend::DataService::DB().Init();
    return backend::DataService::DB().ForbiddenLogin(pid_);
  }();
  ASSERT_GT(left, 0);
  sdk::ZylSDKHttp::isNetworkOk = false;  // the stored record and its ban
  GameManager::OnLoginFinished();
  ASSERT_TRUE(RunUntil([&] { return !LastTip().empty(); }, 20)) << LogText();
  // Time may pass between reading the ban and showing the tip, so one unit less is accepted as
  // well.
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
    // Records the addresses instead of opening a browser. The handler refers to this fixture, so
    // TearDown has to remove it before the fixture is gone.
    platform::UrlOpener::SetHandler([this](const std::string& url) {
      opened_.push_back(url);
      return platform::Status::Ok();
    });
  }
  void TearDown() override {
    platform::UrlOpener::SetHandler(nullptr);
    StartupWorld::TearDown();
  }
  // Passes the stage straight to the update holder's handler, so an outcome is tested without
  // scripts to fetch or a check to wait for.
  static void Report(backend::UpdateStage stage) {
    backend::UpdateHolder::Instance().ProgressHandler(stage, 0);
  }
  std::vector<std::string> opened_;
};

TEST_F(UpdateOutcomeTest, NewScriptsRestartToTheTitleScreenWithoutTheLogin) {
  // Set to false so that the later check can see the restart switch it back on.
  sdk::ZylSDKHttp::isNetworkOk = false;
  Report(backend::UpdateStage::NeedRestart);
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(TitleShown());
  EXPECT_FALSE(LoginPanelsShown());
  EXPECT_TRUE(sdk::ZylSDKHttp::isNetworkOk);
  EXPECT_TRUE(GameManager::isRestartGame);
  EXPECT_EQ(LastTip(), Tr("NeedDownloadTip"));
  // The newest tip is at the back of the list, and its button is the first child of btParent. The
  // tip is looked for again only after a frame has run.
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
  // Pressed twice, because the first press must not use up the tip: the page opens each time and
  // the tip is still there to be pressed again.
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
  // The callback only counts. It runs before LogicInit returns, since without network there is no
  // check to wait for.
  GameManager::LogicInit([&](bool) { ++answers; });
  EXPECT_EQ(answers, 1) << "without network the installed scripts answer at once";
  // Stages reported afterwards, success and failure alike, must not call the login's callback a
  // second time, or one login would be continued twice.
  for (auto stage : {backend::UpdateStage::Complete, backend::UpdateStage::Fail,
                     backend::UpdateStage::FailNoLua, backend::UpdateStage::NeedForceUpdate}) {
    Report(stage);
  }
  EXPECT_EQ(answers, 1);
}

// Without scripts the back end cannot start: the login goes nowhere, with the network notice.
TEST_F(ChainTest, WithoutScriptsTheLoginEndsOnTheTitleScreenWithTheNetworkNotice) {
  // Removes the installed scripts' version file, and the next line cuts the network, so the
  // scripts can be neither used nor fetched.
  std::filesystem::remove(client_.path() / "lua/codeversion.lua.out");
  sdk::ZylSDKHttp::isNetworkOk = false;
  // No frames are run after this call. Every check below depends on the failure being reported,
  // and the overlay closed, before it returns.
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
