/*
 * Puts the process-wide pieces of the game, the SDK and the back end into a known state, runs a
 * start-up inside one test, and puts that state back afterwards. SetUp resets the shared state,
 * makes the application and its stage and installs the scripts. A test may then call StartServers,
 * which replaces the default ids and token with those of a stored guest, and after it StartGame,
 * which hands the current ones to the SDK. Frame and RunUntil move the application on, and the
 * remaining methods read what it shows or logged. Much of the state is static and outlives the
 * fixture, so a setting added to a set-up method usually needs its counterpart in TearDown.
 */
#include "tests/startup/startup_world.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "backend/api/api.h"
#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"
#include "backend/luasup/lua_env_manager.h"
#include "backend/luasup/update_holder.h"
#include "game/guide/game_guide.h"
#include "game/startup/game_manager.h"
#include "game/state/global_data.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "platform/core/http_client.h"
#include "platform/core/preferences.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/sdk_frame_driver.h"
#include "sdk/sdk_settings.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_network.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "standin/servers/game_server.h"
#include "standin/servers/services_store.h"
#include "tests/support/free_port.h"
#include "tests/support/rule_scripts.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/loading/game_loading.h"

namespace startup_test {
namespace {

// The back end's delivery of errors and notices, once a frame. Its own engine object joins only
// the first application of a process whose address a later one may reuse, so each test's
// application gets this one.
class Delivery : public platform::Behaviour {
 public:
  void Update(const platform::FrameTime&) override { backend::ForegroundHandler::Deliver(); }
};

}  // namespace

void StartupWorld::SetUp() {
  platform::Files::SetPersistentDataPath(client_.path());
  platform::Preferences::ResetShared();
  // The channel has to be in place before ZylConfig::Init, which works out the region from it. A
  // test that wants another channel installs it and calls Init again, in this order.
  platform::InstallHostPlugins(platform::HostBridge::Shared(),
                               std::string(platform::kDefaultChannel),
                               platform::SignInStandIn::Shared());
  sdk::ZylConfig::Init();
  backend::ServerTime::ResetForTest();
  // An error or notice still queued from earlier would otherwise reach this test through its
  // Delivery object.
  backend::ForegroundHandler::ClearQueue();
  backend::OpLogManager::SetPauses(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
  sdk::ZylServer::SetUrlReceiver(&backend::Consts::InitUrl);
  app_ = std::make_unique<platform::Application>();
  // The stage is built on the application, so it is made after it and released before it in
  // TearDown.
  stage_ = std::make_unique<ui_test::StageHolder>(*app_);
  app_->AddPersistent(std::make_shared<sdk::SdkFrameDriver>());
  app_->AddPersistent(std::make_shared<Delivery>());
  // The three callbacks the game gives the SDK at its start.
  sdk::ZylSDK::onExitGame = [] { game::GameManager::RestartGame(true); };
  sdk::ZylSDK::onBuildSDK = [] { ui::GameLoading::GameBuildSDK(); };
  sdk::ZylSDK::onPlayerID = [](uint32_t, uint32_t) {};
  // The scripts as a finished update leaves them, with their version.
  testing_support::InstallRuleScripts(client_.path() / "lua");
  // An ofstream creates no folders, so client_/lua has to exist by now. The temporary stream
  // closes at the end of the statement, so the file is complete when SetUp returns.
  std::ofstream(client_.path() / "lua/codeversion.lua.out") << "config.version=3";
}

void StartupWorld::TearDown() {
  backend::LogicInitor::Destroy();
  backend::UpdateHolder::DestroyInstance();
  backend::OpLogManager::SetOnOpLogNumChanged(nullptr);
  backend::Api::SetRecover(nullptr);
  backend::ForegroundHandler::ClearQueue();
  backend::ForegroundHandler::RegisterDefaultHandler(
      backend::ForegroundHandler::BuiltInDefaultHandler);
  // Handlers are taken away code by code, so a start-up handler for a further error code, or a
  // further notice type below, has to be added to these lists.
  for (int32_t code : {3, 10005, -3, -10, 10010}) {
    backend::ForegroundHandler::RegisterErrorHandler(code, nullptr);
  }
  for (int32_t type : {0, 5, 6}) {
    backend::ForegroundHandler::RegisterNotifyHandler(type, nullptr);
  }
  backend::ForegroundHandler::SetMissionProgressHandler(nullptr);
  ui::GlobalTips::Clear();
  // Looping over a copy of the ids lets LoadingHide change the SDK's own list without upsetting
  // the iteration.
  for (const std::string& id : std::vector<std::string>(sdk::ZylLoading::OpenIds())) {
    sdk::ZylLoading::LoadingHide(id);
  }
  stage_.reset();
  app_.reset();
  servers_.Stop();
  // The fixture's members, the temporary folders among them, are destroyed after TearDown returns,
  // so the store is closed before they go.
  backend::DataService::DB().Close();
  platform::HttpClient::SetExtraCaFile({});
  backend::ServerTime::ResetForTest();
  game::GlobalData::InitFromServer(protocol::Player());
  game::GlobalData::emailList().clear();
  game::GameManager::isRestartGame = false;
  game::GameGuide::ResetForTest();
  sdk::ZylSDKHttp::isNetworkOk = false;
  sdk::ZylNetwork::offlineStatus = false;
  sdk::ZylSDK::onExitGame = nullptr;
  sdk::ZylSDK::onBuildSDK = nullptr;
  sdk::ZylSDK::onPlayerID = nullptr;
  // A default-made object replaces the whole settings, which drops the "Dev" entry and the three
  // hosts that StartServers wrote.
  sdk::SdkSettings::Current() = sdk::SdkSettings();
  sdk::ZylServer::SetUrlReceiver(nullptr);
  platform::Preferences::ResetShared();
}

// The ASSERT lines here leave this method but not the test that called it; a caller that must stop
// has to look at HasFatalFailure.
void StartupWorld::StartServers() {
  standin::ServersApp::Options options;
  options.dataDir = server_.path();
  // A port of our own, so that the gateway's answer (the next port) is the game server's.
  std::string error;
  bool started = false;
  // A port that was free when asked for can be taken before Start binds it, so up to five are
  // tried, each newly picked. The message shown on failure comes from these attempts.
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    options.port = testing_support::FreeLoopbackPort();
    started = servers_.Start(options, &error);
  }
  ASSERT_TRUE(started) << error;
  // The guest is created in the running servers' own store, so the ids and the token given to the
  // SDK are ones these servers know.
  const std::optional<standin::Account> guest = servers_.Store().CreateGuest("device-of-test");
  ASSERT_TRUE(guest.has_value());
  uid_ = guest->userId;
  pid_ = guest->playerId;
  token_ = servers_.Store().IssueToken(uid_);
  sdk::ZylSDK::Account(uid_);
  sdk::ZylSDK::PlayerID(pid_);
  sdk::ZylSDK::Token(token_);
  sdk::ZylSDK::Guest(true);
  const std::string base = servers_.BaseUrl();
  sdk::SdkSettings& settings = sdk::SdkSettings::Current();
  settings.servers["Dev"] = base;
  settings.downloadHost = settings.webHost = settings.configHost = base;
  sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
  platform::HttpClient::SetExtraCaFile(servers_.Game().CaFile());
  backend::Consts::InitHostPort(servers_.Game().BaseUrl());
  sdk::ZylSDKHttp::isNetworkOk = true;
}

void StartupWorld::StartGame(const protocol::Player& player) {
  sdk::ZylSDK::Account(uid_);
  sdk::ZylSDK::PlayerID(pid_);
  sdk::ZylSDK::Token(token_);
  // The flag is off just while LogicInit itself runs and gets its former value back before the
  // frames that wait for the callback. After StartServers that value is true.
  const bool network = sdk::ZylSDKHttp::isNetworkOk;
  sdk::ZylSDKHttp::isNetworkOk = false;
  // Empty means that the callback has not come yet, which is different from a start that reported
  // false; the two asserts below tell these cases apart.
  std::optional<bool> started;
  game::GameManager::LogicInit([&started](bool ok) { started = ok; });
  sdk::ZylSDKHttp::isNetworkOk = network;
  ASSERT_TRUE(RunUntil([&] { return started.has_value(); }));
  ASSERT_TRUE(*started) << LogText();
  // The rules, the sequence number, the store and GlobalData all take the same record, so they
  // agree when the test begins. Leaving one out would start the test with mixed player state.
  backend::LuaEnvManager::deserializePlayerData(player);
  backend::Consts::SetSeqId(player.seq_id());
  backend::DataService::DB().UpdatePlayerAndClearOpLog(pid_, player.SerializeAsString());
  backend::ServerTime::SetServerTime(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
  game::GlobalData::InitFromServer(player);
}

void StartupWorld::OpenPanels() {
  ASSERT_NE(ui::GlobalUI::CreateGlobalUI(stage_->canvas()), nullptr);
  ui::GameLoading::HideGameLoadingUI();
}

void StartupWorld::Frame(double dt) {
  app_->RunFrame(dt);
}

// The condition is tested before the clock, so one that already holds returns true without a
// frame, and one met by the last frame still counts. The limit is wall time while a default frame
// steps 1/60 s, so 60 frames, one second of game time, can pass in little more than 60 ms.
bool StartupWorld::RunUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<std::string> StartupWorld::TipTexts() const {
  std::vector<std::string> texts;
  for (ui::TipUI* tip : ui::GlobalTips::tipsList()) {
    // A tip can be listed while its node, or a parent of it, is inactive; such a tip is left out.
    if (tip != nullptr && tip->node()->activeInHierarchy()) {
      texts.push_back(tip->contentText->text());
    }
  }
  return texts;
}

std::string StartupWorld::LastTip() const {
  const std::vector<std::string> texts = TipTexts();
  return texts.empty() ? std::string() : texts.back();
}

std::string StartupWorld::Toast() const {
  ui::GlobalTipsMono* tips = ui::GlobalTips::tips();
  if (tips == nullptr || !ui::GlobalTips::tipLiteAnimate() ||
      !tips->tipLiteObject->node()->activeInHierarchy()) {
    return {};
  }
  return tips->tipLiteText->text();
}

bool StartupWorld::TitleShown() const {
  return ui::GameLoading::IsShown();
}

bool StartupWorld::LoginPanelsShown() const {
  sdk::ZylSDKMono* panels = sdk::ZylSDK::sdk();
  return panels != nullptr && panels->node()->activeInHierarchy();
}

bool StartupWorld::HomeOpened() const {
  return ui::GlobalUI::Instance() != nullptr;
}

std::string StartupWorld::LogText() const {
  std::string text;
  for (const auto& message : log_.Messages()) {
    text += message.text + "\n";
  }
  return text;
}

bool StartupWorld::Logged(std::string_view text) const {
  return CountLogged(text) > 0;
}

// Counts messages, not occurrences: "ab" in the single message "abab" gives 1. An empty text is
// found in every message.
int StartupWorld::CountLogged(std::string_view text) const {
  int count = 0;
  for (const auto& message : log_.Messages()) {
    count += message.text.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

}  // namespace startup_test
