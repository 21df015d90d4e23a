#include "sdk/zyl_sdk.h"

#include <charconv>

#include "platform/screen/node.h"
#include "platform/screen/ui_templates.h"
#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/ui/zyl_sdk_email.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone.h"
#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_attribution.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_real_name_gate.h"
#include "sdk/zyl_sdk_fb_login.h"
#include "sdk/zyl_sdk_google_login.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_sdk_wx_login.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr const char* kPlayerIdLabel = "SDK获取playerID";
constexpr const char* kLoginLabel = "SDK登陆成功";
constexpr const char* kRelinkLabel = "SDK重新绑定";
constexpr const char* kRelinkAccountLabel = "SDK重新绑定后获取账号";

using LoadingType = ZylLoading::LoadingType;
using HttpCode = ZylSDKHttp::HttpCode;

PreferenceStore& Prefs() {
  return SdkHost::Preferences();
}

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

// The text under the current key, else the legacy key.
std::optional<std::string> ReadText(const char* key, const char* legacy) {
  for (const char* k : {key, legacy}) {
    if (auto text = Prefs().GetString(k)) {
      return text;
    }
    if (auto number = Prefs().GetInt(k)) {
      return std::to_string(static_cast<uint32_t>(*number));
    }
  }
  return std::nullopt;
}

std::optional<int32_t> ReadInt(const char* key, const char* legacy) {
  for (const char* k : {key, legacy}) {
    if (auto number = Prefs().GetInt(k)) {
      return number;
    }
  }
  return std::nullopt;
}

bool HasEither(const char* key, const char* legacy) {
  return Prefs().HasKey(key) || Prefs().HasKey(legacy);
}

platform::NodeRef& SdkRoot() {
  static platform::NodeRef root;
  return root;
}

// The text of a reply's "data" key, or "" when it is missing or not text.
std::string DataText(const Json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string DumpReply(const Json& reply) {
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ZylSDK::LoginTypeName(LoginType lt) {
  switch (lt) {
    case LoginType::None:
      return "None";
    case LoginType::Phone:
      return "Phone";
    case LoginType::Wechat:
      return "Wechat";
    case LoginType::Google:
      return "Google";
    case LoginType::Facebook:
      return "Facebook";
    case LoginType::Email:
      return "Email";
    case LoginType::All:
      return "All";
  }
  return std::to_string(static_cast<int32_t>(lt));
}

void ZylSDK::SetIdentifyID(const std::string& value) {
  identifyID_ = value;
  ZylRealNameGate* gate = ZylRealNameGate::Current();
  isChild = gate != nullptr && gate->IsChild(value);
}

ZylSDKMono* ZylSDK::sdk() {
  if (platform::Node* root = SdkRoot().Get()) {
    return root->GetComponent<ZylSDKMono>();
  }
  SdkLog::Log("SDK初始化");
  if (!platform::UiTemplates::Has(ZylSDKMono::kTemplate)) {
    platform::UiTemplates::Register(ZylSDKMono::kTemplate, ZylSDKMono::Build);
  }
  platform::Node* root =
      ZylOverlayLayer::Instantiate(ZylSDKMono::kTemplate, ZylOverlayLayer::Slot::Panels);
  if (root == nullptr) {
    return nullptr;
  }
  root->SetActive(false);
  SdkRoot() = root->ref();
  return root->GetComponent<ZylSDKMono>();
}

// ---- the login flow

void ZylSDK::BuildSDK(bool loginNow, Action callBack) {
  const std::pair<bool, const char*> required[] = {
      {static_cast<bool>(onExitGame), "需要实现onExitGame"},
      {static_cast<bool>(onBuildSDK), "需要实现onBuildSDK"},
      {static_cast<bool>(onPlayerID), "需要实现onPlayerID"}};
  for (const auto& [present, message] : required) {
    if (!present) {
      SdkLog::Error(message);
      return;
    }
  }
  isBuildSDK = true;
  callBack_ = std::move(callBack);
  ZylSDKMono* mono = sdk();
  if (mono != nullptr) {
    mono->node()->SetActive(true);
  }
  auto proceed = [loginNow] {
    if (loginNow && IsAccount() && !IsGuest()) {
      HideUIs();
      InvokeLogin(IsGuest(), Account(), PlayerID(), Token());
    } else if (ZylSDKMono* panels = sdk()) {
      panels->initUI->BuildInitUI();
    }
  };
  if (IsPlayerID() || !IsAccount()) {
    proceed();
    return;
  }
  ZylLoading::Loading(LoadingType::LoadingWaitThenAnimate, kPlayerIdLabel);
  ZylSDKHttp::GetPlayerId([proceed](HttpCode code, const Json& reply) {
    ZylLoading::LoadingHide(kPlayerIdLabel);
    if (code != HttpCode::OK) {
      ZylTip::ShowTipLite(Tr("sdkNetworkError"));
      return;
    }
    const auto result = ZylSDKHttp::ReplyCode(reply);
    if (!result) {
      ZylTip::ShowTipLite(Tr("sdkNetworkError"));
      return;
    }
    if (*result != 0) {
      ZylTip::ShowTipLite(Tr(ZylSDKHttp::ErrorCodeName(*result)));
      return;
    }
    const Json* data = ZylSDKHttp::ReplyData(reply);
    if (data == nullptr || !data->contains("player_id") || !data->at("player_id").is_number()) {
      ZylTip::ShowTipLite(Tr("sdkNetworkError"));
      return;
    }
    PlayerID(static_cast<uint32_t>(data->at("player_id").get<double>()));
    proceed();
  });
}

void ZylSDK::InvokeLogin(bool isGuest, uint32_t userID, uint32_t playerID,
                         const std::string& token) {
  SdkLog::Log("登录成功");
  ZylLoading::Loading(LoadingType::LoadingWaitThenAnimate, kLoginLabel);
  const uint32_t stored = Account();
  if (onPlayerID) {
    onPlayerID(stored != 0 ? stored : userID, playerID);
  }
  Account(userID);
  PlayerID(playerID);
  Token(token);
  Guest(isGuest);
  ZylAttribution::setUserID(std::to_string(playerID));
  if (isGuest) {
    serverDic.reset();
  } else {
    ZylSDKHttp::GetServerZoneInfo([](HttpCode code, const Json& reply) {
      if (code != HttpCode::OK || ZylSDKHttp::ReplyCode(reply) != 0) {
        return;
      }
      const Json* data = ZylSDKHttp::ReplyData(reply);
      if (data == nullptr || !data->contains("info") || !data->at("info").is_object()) {
        return;
      }
      const Json& info = data->at("info");
      std::map<ZylEnum::ServerType, bool> zones;
      for (int v = 0; v <= static_cast<int>(ZylEnum::ServerType::All); ++v) {
        const auto st = static_cast<ZylEnum::ServerType>(v);
        if (auto it = info.find(ZylEnum::Name(st)); it != info.end() && it->is_boolean()) {
          zones[st] = it->get<bool>();
        }
      }
      serverDic = std::move(zones);
    });
  }
  if (NeedAntiIndulgence() && ZylRealNameGate::Current() != nullptr) {
    CheckRealName([](bool) { PassRealNameGate(); });
  } else {
    InvokeNow();
  }
}

// The gate after the record fetch, whatever its result: a failed fetch counts as no record.
void ZylSDK::PassRealNameGate() {
  ZylRealNameGate* gate = ZylRealNameGate::Current();
  if (gate == nullptr) {
    InvokeNow();
    return;
  }
  gate->Init();
  SdkLog::Log("请求是否能玩游戏");
  ZylLoading::LoadingHide(kLoginLabel);
  auto canPlay = [] {
    ZylRealNameGate* current = ZylRealNameGate::Current();
    if (current == nullptr || current->CanPlay(identifyID())) {
      InvokeNow();
      return;
    }
    current->BuildAntiIndulgenceUI([] {
      if (ZylSDKMono* mono = sdk()) {
        mono->initUI->BuildInitUI();
      }
    });
  };
  if (ZylConfig::IsChinese() && !IsIdentify()) {
    gate->BuildIdentifyUI([canPlay](bool identified) {
      if (identified) {
        canPlay();
      } else if (ZylSDKMono* mono = sdk()) {
        mono->initUI->BuildInitUI();
      }
    });
    return;
  }
  canPlay();
}

void ZylSDK::InvokeNow() {
  // An id that is not open only logs; after the gate the label is already closed.
  if (ZylLoading::IsOpen(kLoginLabel)) {
    ZylLoading::LoadingHide(kLoginLabel);
  }
  Hide();
  // Taken out before it runs, so a continuation that starts a new login keeps its own.
  Action continuation = std::move(callBack_);
  callBack_ = nullptr;
  if (continuation) {
    continuation();
  }
}

void ZylSDK::CheckRealName(BoolCallback callback) {
  ZylRealNameGate* gate = ZylRealNameGate::Current();
  if (!NeedAntiIndulgence() || gate == nullptr) {
    callback(true);
    return;
  }
  gate->GetRealNameAuthInfo(
      PlayerID(), [callback](const std::string& id, const std::string& name, int32_t code) {
        if (code != 0) {
          callback(false);
          return;
        }
        SetIdentifyID(id);
        identifyName = name;
        callback(true);
      });
}

void ZylSDK::LoginWithType(LoginType lt) {
  switch (lt) {
    case LoginType::None:
      if (IsAccount()) {
        InvokeLogin(IsGuest(), Account(), PlayerID(), Token());
        SdkLog::Log("账号存在，直接登陆");
      }
      return;
    case LoginType::Phone:
      if (ZylSDKMono* mono = sdk()) {
        mono->phoneUI->BuildPhoneUI("");
      }
      return;
    case LoginType::Wechat:
      if (ZylSDKWXLogin::IsWXInstalled()) {
        ZylSDKWXLogin::WXLogin();
      } else {
        ZylTip::ShowTipLite(Tr("sdkNoWechat"));
      }
      return;
    case LoginType::Google:
      ZylSDKGoogleLogin::GoogleLogin();
      return;
    case LoginType::Facebook:
      ZylSDKFBLogin::InitFB();
      return;
    case LoginType::Email:
      if (ZylSDKMono* mono = sdk()) {
        mono->emailUI->BuildEmailUI("");
      }
      return;
    case LoginType::All:
      break;
  }
  SdkLog::Error("新登录类型：" + LoginTypeName(lt));
}

void ZylSDK::Relink(LoginType lt, const std::string& account, int32_t code,
                    const std::string& password) {
  ZylLoading::Loading(LoadingType::LoadingWaitThenAnimate, kRelinkLabel);
  const std::string method = LoginTypeName(lt);
  ZylSDKHttp::PostReLink(
      static_cast<int>(lt), account, code, password, [method](HttpCode outcome, const Json& reply) {
        ZylLoading::LoadingHide(kRelinkLabel);
        SdkLog::Error(ZylSDKHttp::HttpCodeName(outcome) + "\n" + DumpReply(reply));
        const auto result = outcome == HttpCode::OK ? ZylSDKHttp::ReplyCode(reply) : std::nullopt;
        if (result == 0) {
          ZylLoading::Loading(LoadingType::LoadingWaitThenAnimate, kRelinkAccountLabel);
          SendRegistrationEvent(method, "OK");
          ShowAccount([](bool ok) {
            ZylLoading::LoadingHide(kRelinkAccountLabel);
            if (!ok) {
              Hide();
            }
          });
          return;
        }
        const std::string failure = result ? ZylSDKHttp::ErrorCodeName(*result)
                                    : outcome == HttpCode::OK
                                        ? ZylSDKHttp::HttpCodeName(HttpCode::Error)
                                        : ZylSDKHttp::HttpCodeName(outcome);
        ZylTip::ShowTipLite(Tr(result ? failure : "sdkNetworkError"));
        SendRegistrationEvent(method, failure);
      });
}

void ZylSDK::ShowAccount(BoolCallback callback) {
  if (sdk() == nullptr) {
    SdkLog::Error("SDK未初始化");
    callback(false);
    return;
  }
  CheckLoginAccount([callback](bool ok) {
    if (!ok) {
      callback(false);
      return;
    }
    if (!NeedAntiIndulgence()) {
      ShowAccountNow();
      callback(true);
      return;
    }
    CheckRealName([callback](bool found) {
      if (!found) {
        callback(false);
        return;
      }
      ShowAccountNow();
      callback(true);
    });
  });
}

void ZylSDK::ShowAccountNow() {
  isBuildSDK = false;
  if (ZylSDKMono* mono = sdk()) {
    mono->node()->SetActive(true);
    mono->accountUI->BuildAccountUI();
  }
}

void ZylSDK::ShowAntiIndulgence(BoolCallback callback) {
  isBuildSDK = false;
  if (ZylSDKMono* mono = sdk()) {
    mono->node()->SetActive(true);
  }
  if (ZylRealNameGate* gate = ZylRealNameGate::Current()) {
    gate->BuildAntiIndulgenceInfoUI(std::move(callback));
  }
}

void ZylSDK::CheckLoginAccount(BoolCallback callback) {
  loginAccountDic.clear();
  if (IsGuest()) {
    callback(true);
    return;
  }
  ZylSDKHttp::GetLoginAccountById(Account(), [callback](HttpCode code, const Json& reply) {
    SdkLog::Log("取得登录账号：" + DumpReply(reply));
    const auto result = code == HttpCode::OK ? ZylSDKHttp::ReplyCode(reply) : std::nullopt;
    const Json* data = result == 0 ? ZylSDKHttp::ReplyData(reply) : nullptr;
    if (data == nullptr) {
      ZylTip::ShowTipLite(
          Tr(result && *result != 0 ? ZylSDKHttp::ErrorCodeName(*result) : "sdkNetworkError"));
      callback(false);
      return;
    }
    auto has = data->find("has_password");
    hasPassword = has != data->end() && has->is_boolean() && has->get<bool>();
    auto add = [](LoginType lt, const std::string& text) {
      if (!text.empty()) {
        loginAccountDic[lt] = text;
      }
    };
    add(LoginType::Phone, DataText(*data, "mobile"));
    add(LoginType::Email, DataText(*data, "email"));
    add(LoginType::Wechat, DataText(*data, "wechat_openid"));
    if (data->contains("facebook_name")) {
      const std::string name = DataText(*data, "facebook_name");
      add(LoginType::Facebook, name.empty() ? DataText(*data, "facebook_id") : name);
    }
    if (data->contains("google_name")) {
      const std::string name = DataText(*data, "google_name");
      add(LoginType::Google, !name.empty()                    ? name
                             : data->contains("google_email") ? DataText(*data, "google_email")
                                                              : DataText(*data, "google_id"));
    }
    callback(true);
  });
}

// ---- leaving and clearing

void ZylSDK::ExitGame() {
  if (onExitGame) {
    Hide();
    onExitGame();
  }
}

void ZylSDK::LogoutGuest() {
  ClearAccount();
  if (ZylSDKMono* mono = sdk()) {
    mono->initUI->BuildInitUI();
  }
}

void ZylSDK::ClearAccount() {
  identifyName.clear();
  SetIdentifyID("");
  hasPassword = false;
  loginAccountDic.clear();
  for (const char* key :
       {kAccount, kAccount_old, kPlayerId, kPlayerId_old, kToken, kToken_old, kGuest, kGuest_old}) {
    Prefs().DeleteKey(key);
  }
  serverDic.reset();
}

void ZylSDK::Hide() {
  if (platform::Node* root = SdkRoot().Get()) {
    root->SetActive(false);
  }
}

void ZylSDK::HideUIs() {
  if (platform::Node* root = SdkRoot().Get()) {
    for (ZylSDKBase* panel : root->GetComponent<ZylSDKMono>()->Panels()) {
      panel->Hide();
    }
  }
}

// ---- the stored state

uint32_t ZylSDK::Account() {
  const auto text = ReadText(kAccount, kAccount_old);
  uint32_t value = 0;
  if (!text) {
    return 0;
  }
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : 0;
}

void ZylSDK::Account(uint32_t value) {
  Prefs().SetString(kAccount, std::to_string(value));
}

uint32_t ZylSDK::PlayerID() {
  return static_cast<uint32_t>(ReadInt(kPlayerId, kPlayerId_old).value_or(0));
}

void ZylSDK::PlayerID(uint32_t value) {
  Prefs().SetInt(kPlayerId, static_cast<int32_t>(value));
}

std::string ZylSDK::Token() {
  for (const char* key : {kToken, kToken_old}) {
    if (auto text = Prefs().GetString(key)) {
      return *text;
    }
  }
  return "";
}

void ZylSDK::Token(const std::string& value) {
  Prefs().SetString(kToken, value);
}

void ZylSDK::Guest(bool isGuest) {
  if (isGuest) {
    Prefs().SetInt(kGuest, 1);
  } else {
    Prefs().DeleteKey(kGuest);
  }
}

bool ZylSDK::IsAccount() {
  return HasEither(kAccount, kAccount_old);
}
bool ZylSDK::IsPlayerID() {
  return HasEither(kPlayerId, kPlayerId_old);
}
bool ZylSDK::IsGuest() {
  return HasEither(kGuest, kGuest_old);
}

ZylSDK::AccountType ZylSDK::AccountTypeNow() {
  if (!IsAccount()) {
    return AccountType::AccountNone;
  }
  return IsGuest() ? AccountType::AccountGuest : AccountType::AccountAccount;
}

bool ZylSDK::IsIdentify() {
  return !identifyName.empty();
}

void ZylSDK::Privacy(bool agreed) {
  Prefs().SetInt(kPrivacy, agreed ? 1 : 0);
}

void ZylSDK::CheckPrivacy(BoolCallback callback) {
  callback(true);
}

// ---- visibility rules

bool ZylSDK::NeedAntiIndulgence() {
  const ZylEnum::ChannelType channel = ZylConfig::Channel();
  return ZylConfig::IsChinese() && !hideAntiIndulgence &&
         channel != ZylEnum::ChannelType::Android_4399 &&
         channel != ZylEnum::ChannelType::Android_MMY;
}

bool ZylSDK::IsAntiIndulgence() {
  return (!IsIdentify() || isChild) && NeedAntiIndulgence();
}

bool ZylSDK::IsLoginTypeEnable(LoginType lt) {
  if (loginAccountDic.contains(lt)) {
    return true;
  }
  const ZylEnum::ChannelType channel = ZylConfig::Channel();
  const bool common = !ZylConfig::IsReview() && !ZylConfig::IsReviewCN() &&
                      channel != ZylEnum::ChannelType::Android_MMY;
  const bool formalCn = ZylServer::GetServerType() == ZylEnum::ServerType::FormalCn;
  switch (lt) {
    case LoginType::Phone:
      return ZylConfig::IsChinese() || ZylConfig::Language() == ZylEnum::LanguageType::Zh_Hans ||
             channel == ZylEnum::ChannelType::Android_Installr;
    case LoginType::Wechat:
      return (ZylSDKWXLogin::IsWXInstalled() || ZylConfig::IsChinese()) && common;
    case LoginType::Google:
      return !formalCn && common;
    case LoginType::Facebook:
      return !formalCn && !ZylConfig::IsReview() && !ZylConfig::IsReviewCN() &&
             !ZylConfig::IsChinese();
    case LoginType::Email:
      return !ZylConfig::IsReviewCN();
    case LoginType::None:
    case LoginType::All:
      break;
  }
  SdkLog::Error("新登录类型：" + LoginTypeName(lt));
  return false;
}

bool ZylSDK::IsLinkWithLoginType(LoginType lt) {
  auto it = loginAccountDic.find(lt);
  return it != loginAccountDic.end() && !it->second.empty();
}

bool ZylSDK::ShowServerChange() {
  if (!serverDic || IsGuest()) {
    return false;
  }
  if (!ZylConfig::IsChinese() && ZylConfig::Language() == ZylEnum::LanguageType::Zh_Hans) {
    return true;
  }
  int open = 0;
  for (const auto& [zone, on] : *serverDic) {
    open += on ? 1 : 0;
  }
  return open > 1;
}

}  // namespace sdk
