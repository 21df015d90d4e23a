// The start-up chain, from the SDK's wake-up to the home screen, and the update outcomes.
#include "game/startup/game_manager.h"

#include <memory>
#include <utility>

#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/user_data.h"
#include "backend/luasup/lua_env_manager.h"
#include "game/resources/global_resources.h"
#include "game/startup/game_server_address.h"
#include "game/startup/outside_services.h"
#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/preferences.h"
#include "platform/core/task.h"
#include "platform/core/url_opener.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/stage.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/anti_indulgence_api.h"
#include "sdk/promotion.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_global.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_network.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_translate.h"
#include "ui/beach/beach_start.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/input_ui.h"
#include "ui/loading/game_loading.h"
#include "ui/loading/game_loading_ui.h"

namespace game {
namespace {

using backend::UpdateStage;
using platform::EngineLog;
using sdk::ZylSDKHttp;
using sdk::ZylTranslate;

// The restart count at which the login overlay was opened: only the chain that opened it
// closes it, so an ended chain cannot close the overlay of the login after it.
uint64_t loginOverlayOwner = 0;

void OpenLoginOverlay(uint64_t chain) {
  loginOverlayOwner = chain;
  sdk::ZylLoading::Loading(sdk::ZylLoading::LoadingType::LoadingAnimate,
                           GameManager::kLoginLoadingId);
}

void HideLoginOverlay(uint64_t chain) {
  if (chain == loginOverlayOwner && sdk::ZylLoading::IsOpen(GameManager::kLoginLoadingId)) {
    sdk::ZylLoading::LoadingHide(GameManager::kLoginLoadingId);
  }
}

// A step of a chain that a restart has ended: it closes its overlay and does nothing else.
bool Ended(uint64_t chain, const char* step) {
  if (chain == GameManager::RestartCount()) {
    return false;
  }
  EngineLog::Log(std::string("重启后不再继续：") + step);
  HideLoginOverlay(chain);
  return true;
}

void StartTask(platform::Task task, const char* name) {
  if (!platform::Application::Exists()) {
    EngineLog::Error(std::string("没有运行的应用，无法开始：") + name);
    return;
  }
  platform::Application::Current().Tasks().Start(std::move(task), name);
}

const char* StageName(UpdateStage stage) {
  switch (stage) {
    case UpdateStage::InfoFetch:
      return "InfoFetch";
    case UpdateStage::FileUpdate:
      return "FileUpdate";
    case UpdateStage::Complete:
      return "Complete";
    case UpdateStage::Fail:
      return "Fail";
    case UpdateStage::NeedRestart:
      return "NeedRestart";
    case UpdateStage::NeedForceUpdate:
      return "NeedForceUpdate";
    case UpdateStage::FailNoLua:
      return "FailNoLua";
  }
  return "Unknown";
}

// ---- review configuration in
void OnReviewIn() {
  if (sdk::ZylConfig::IsReview()) {
    // The review switched the base URL.
    backend::Consts::InitUrl(sdk::ZylConfig::ModuleName(), sdk::ZylConfig::ModuleNameShort(),
                             ZylSDKHttp::HttpTrueURL().value_or(""), ZylSDKHttp::HttpDownloadURL,
                             sdk::ZylEnum::Name(sdk::ZylServer::GetServerType()));
  }
  OutsideServices::StartCrashReportsAndAds();
  ui::GameLoading::ShowStartGame();
}

// ---- the gateway lookup
struct GatewayReply {
  bool done = false;
  ZylSDKHttp::HttpCode code = ZylSDKHttp::HttpCode::Error;
  sdk::Json body;
  bool Done() const { return done; }
};

platform::Task InitServerInfo(std::function<void()> callBack) {
  const std::string url = ZylSDKHttp::HttpServerInfoURL();
  EngineLog::Log("请求服务器信息:" + url);
  const std::string cached = GameManager::GameServerHostPort();
  EngineLog::Log("缓存地址:" + cached);
  if (ZylSDKHttp::isNetworkOk) {
    auto reply = std::make_shared<GatewayReply>();
    ZylSDKHttp::GetNormal(
        url + "?server_type=gateway",
        cached.empty() ? GameManager::kGatewayTimeoutS : GameManager::kGatewayTimeoutCachedS,
        [reply](ZylSDKHttp::HttpCode code, const sdk::Json& body) {
          reply->code = code;
          reply->body = body;
          reply->done = true;
        });
    co_await platform::WaitUntil(reply, &GatewayReply::Done);
    std::optional<std::string> address;
    if (reply->code == ZylSDKHttp::HttpCode::OK && ZylSDKHttp::ReplyCode(reply->body) == 0) {
      if (const sdk::Json* data = ZylSDKHttp::ReplyData(reply->body)) {
        address = GameServerAddress::FromGateway(*data);
      }
    }
    if (address) {
      GameManager::GameServerHostPort(*address);
    } else {
      EngineLog::Error("请求服务器信息失败, codeHttp:" + ZylSDKHttp::HttpCodeName(reply->code));
    }
  }
  const std::string hostPort = GameManager::GameServerHostPort();
  if (!hostPort.empty()) {
    backend::Consts::InitHostPort(hostPort);
  }
  if (callBack) {
    callBack();
  }
}

// ---- the player load and the home screen
void OpenHomeScreen(uint64_t chain) {
  HideLoginOverlay(chain);
  if (ui::GameLoadingUI* view = ui::GameLoading::View()) {
    view->StartGame();
  }
}

void OnPanelsLoaded(uint64_t chain, const GlobalResources::Asset& asset) {
  if (Ended(chain, "面板注册表")) {
    return;
  }
  platform::Stage* stage = platform::Stage::Current();
  platform::Node* root =
      asset != nullptr && stage != nullptr ? asset->Instantiate(stage->canvas()) : nullptr;
  ui::GlobalUI* registry = root != nullptr ? root->GetComponent<ui::GlobalUI>() : nullptr;
  if (registry == nullptr) {
    EngineLog::Error("面板注册表无法创建");
    HideLoginOverlay(chain);
    return;
  }
  registry->InitGlobalUI();
  OpenHomeScreen(chain);
}

void OnAssetsLoaded(uint64_t chain) {
  if (Ended(chain, "预加载")) {
    return;
  }
  if (ui::GlobalUI::Instance() != nullptr) {
    OpenHomeScreen(chain);
    return;
  }
  ui::GlobalUI::RegisterTemplate();
  GlobalResources::LoadGlobalUI(
      [chain](const GlobalResources::Asset& asset) { OnPanelsLoaded(chain, asset); });
}

void OnPlayerLoaded(uint64_t chain, const backend::UserDataResp& resp) {
  if (Ended(chain, "玩家数据")) {
    return;
  }
  OutsideServices::LogEvent("play_user");
  EngineLog::Log("玩家数据: Timestamp " + std::to_string(resp.Timestamp) + ", DeviceId " +
                 std::to_string(resp.DeviceId) + ", LastDeviceId " +
                 std::to_string(resp.LastDeviceId) + ", ForbiddenLoginLeftTime " +
                 std::to_string(resp.ForbiddenLoginLeftTime) + ", Player " +
                 (resp.Player != nullptr ? resp.Player->ShortDebugString() : "null"));
  if (resp.Player == nullptr) {
    HideLoginOverlay(chain);
    return;
  }
  if (resp.ForbiddenLoginLeftTime > 0) {
    HideLoginOverlay(chain);
    ui::GlobalTips::addTip(GameManager::ForbiddenTipText(resp.ForbiddenLoginLeftTime),
                           ZylTranslate::Translate("OK"), nullptr, true);
    return;
  }
  GlobalData::InitFromServer(*resp.Player);
  GlobalResources::LoadingNew([chain] { OnAssetsLoaded(chain); });
}

void OnPlayerLoadFailed(uint64_t chain, int32_t code, const std::string& msg) {
  EngineLog::Error(ZylTranslate::Format("请求玩家数据失败${0}, ${1}", {std::to_string(code), msg}));
  if (Ended(chain, "玩家数据失败")) {
    return;
  }
  HideLoginOverlay(chain);
  GameManager::RestartGame(true);
  ui::GlobalTips::addTipLite(ZylTranslate::Translate("kServerUnavailablePleaseTryAgainLater"));
}

void OnLogicInit(uint64_t chain, bool ok) {
  if (!ok) {
    // Also after a restart: the notice tells the player why the login went nowhere.
    EngineLog::Error("LogicInit Fail!");
    HideLoginOverlay(chain);
    ui::GlobalTips::addTipLite(ZylTranslate::Translate("sdkNetworkError"));
    return;
  }
  if (Ended(chain, "LogicInit")) {
    return;
  }
  OutsideServices::LogEvent("play_sdk_login_success");
  StartTask(
      backend::UserData::UserDataReq(
          ZylSDKHttp::isNetworkOk,
          [chain](const backend::UserDataResp& resp) { OnPlayerLoaded(chain, resp); },
          [chain](int32_t code, const std::string& msg) { OnPlayerLoadFailed(chain, code, msg); }),
      "UserData.UserDataReq");
}

// ---- the script update's stages. The handler stays installed for the periodic checks; the
// login's callback runs once, for the first outcome.
void OnUpdateStage(const std::shared_ptr<std::function<void(bool)>>& pending, UpdateStage stage,
                   float progress) {
  EngineLog::Log(ZylTranslate::Format("update stage:{0}, progress:{1}",
                                      {StageName(stage), ZylTranslate::ToText(progress)}));
  auto answer = [&pending](bool ok) {
    std::function<void(bool)> callBack = std::move(*pending);
    *pending = nullptr;
    if (callBack) {
      callBack(ok);
    }
  };
  switch (stage) {
    case UpdateStage::InfoFetch:
    case UpdateStage::FileUpdate:
      return;
    case UpdateStage::Complete:
    case UpdateStage::Fail:
      if (*pending) {
        const bool started = backend::LogicInitor::Init();
        if (started) {
          sdk::AntiIndulgence::Api::AddSensitiveWords(backend::LuaEnvManager::getSensitiveWords());
        }
        answer(started);
      }
      return;
    case UpdateStage::NeedRestart:
      GameManager::NeedDownload();
      return;
    case UpdateStage::NeedForceUpdate:
      GameManager::NeedForceUpdate();
      answer(false);
      return;
    case UpdateStage::FailNoLua:
      answer(false);
      return;
  }
}

void RegisterHandlers() {
  using backend::LogicInitor;
  LogicInitor::RegisterDefaultErrorHandler(&GameManager::DefaultErrorHandler);
  LogicInitor::RegisterErrorHandler(3, &GameManager::OnAuthFail);
  LogicInitor::RegisterErrorHandler(10005, &GameManager::OnLoggedOnAnotherDevice);
  LogicInitor::RegisterErrorHandler(-3, &GameManager::OnHttpError);
  LogicInitor::RegisterErrorHandler(-10, &GameManager::OnHttpOk);
  LogicInitor::RegisterErrorHandler(10010, &GameManager::OnGuestBindAccountErr);
  LogicInitor::RegisterNotifyHandler(0, &GameManager::HandleEmailNotify);
  LogicInitor::RegisterNotifyHandler(5, &GameManager::HandleForbiddenLoginNotify);
  LogicInitor::RegisterNotifyHandler(6, &GameManager::HandleAdsRewardNotify);
  LogicInitor::RegisterMissionProgressHandler(&GameManager::HandleMissionProgress);
  LogicInitor::RegisterStatisticValueChangedHandler(&GameManager::HandleStatisticValueChanged);
  // Called on the worker and sync threads: only the atomic count is written.
  LogicInitor::RegisterOpLogNumChangedHandler(
      [](backend::OpLogManager::OpLogNumChangeType, int32_t length) {
        sdk::ZylNetwork::offlineCount.store(length);
      });
}

}  // namespace

void GameManager::InitGame() {
  OutsideServices::StartAnalytics();
  // The engine layer follows one touch and keeps the screen awake, and its main-thread
  // dispatcher runs with the application.
  sdk::ZylSDK::onExitGame = [] { RestartGame(true); };
  sdk::ZylSDK::onBuildSDK = [] { ui::GameLoading::GameBuildSDK(); };
  sdk::ZylSDK::onPlayerID = [](uint32_t, uint32_t) {};
  ui::InputUI::SetSensitiveWordsCheck(&sdk::AntiIndulgence::Api::HasSensitiveWords);
  ui::GameLoading::ShowNothing();
  ZylSDKHttp::InitReview(&OnReviewIn);
  GlobalResources::LoadTranslations();
}

void GameManager::OnLoginFinished() {
  const uint64_t chain = RestartCount();
  sdk::Promotion::AutoBindShareCode();
  OutsideServices::LogEvent("play_sdk_login");
  OpenLoginOverlay(chain);
  InitLogic([chain](bool ok) { OnLogicInit(chain, ok); });
}

void GameManager::InitLogic(std::function<void(bool)> callBack) {
  ConfigInit([callBack = std::move(callBack)]() mutable { LogicInit(std::move(callBack)); });
}

void GameManager::ConfigInit(std::function<void()> callBack) {
  StartTask(InitServerInfo(std::move(callBack)), "GameManager.InitServerInfo");
}

void GameManager::LogicInit(std::function<void(bool)> callBack) {
  backend::Consts::InitUser(sdk::ZylSDK::Account(), sdk::ZylSDK::PlayerID(), sdk::ZylSDK::Token(),
                            sdk::ZylEnum::Name(sdk::ZylConfig::Channel()));
  backend::LogicInitor::SetUptimeProvider([] { return int64_t{sdk::ZylGlobal::Uptime()}; });
  backend::LogicInitor::SetRecover(&GameManager::Recover);
  RegisterHandlers();
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(callBack));
  backend::LogicInitor::UpdateLua(
      ZylSDKHttp::isNetworkOk,
      [pending](UpdateStage stage, float progress) { OnUpdateStage(pending, stage, progress); });
}

std::string GameManager::GameServerHostPort() {
  const std::string stored = platform::Preferences::Shared().GetString(GameServerHostPortKey);
  if (stored.empty()) {
    return stored;
  }
  if (auto checked = GameServerAddress::FromStored(stored)) {
    return *checked;
  }
  EngineLog::Error("缓存的服务器地址无效，已忽略");
  return {};
}

void GameManager::GameServerHostPort(const std::string& hostPort) {
  if (!GameServerAddress::FromStored(hostPort)) {
    EngineLog::Error("服务器地址无效，不保存");
    return;
  }
  platform::Preferences::Shared().SetString(GameServerHostPortKey, hostPort);
}

void GameManager::NeedForceUpdate() {
  RestartGame(true);
  ui::GameLoading::ShowNothing();
  // The tip stays: the game cannot go on with this version.
  ui::GlobalTips::addTip(
      ZylTranslate::Translate("NeedUpdateClientTip"), ZylTranslate::Translate("OK"),
      [] {
        if (auto opened = platform::UrlOpener::Open(sdk::ZylConfig::UpdateURL()); !opened.ok()) {
          EngineLog::Error("无法打开更新页面：" + opened.message());
        }
      },
      false);
}

void GameManager::NeedDownload() {
  RestartGame(false);
  ui::GameLoading::ShowNothing();
  ZylSDKHttp::isNetworkOk = true;
  ui::GlobalTips::addTip(ZylTranslate::Translate("NeedDownloadTip"), ZylTranslate::Translate("OK"),
                         nullptr, true);
}

void GameManager::StartBeachCombing(int32_t mapID) {
  ui::BeachStart::StartBeachCombing(mapID);
}

bool GameManager::CheckEnergy() {
  return ui::BeachStart::CheckEnergy();
}

}  // namespace game
