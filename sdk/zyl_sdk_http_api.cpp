#include <array>
#include <cctype>
#include <utility>

#include "sdk/host/sdk_log.h"
#include "sdk/loading_hook.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"

namespace sdk {
namespace {

using EC = ZylSDKHttp::ErrorCode;

constexpr std::pair<EC, const char*> kErrorNames[] = {
    {EC::WCodeSuccess, "WCodeSuccess"},
    {EC::WCodeUnknowError, "WCodeUnknowError"},
    {EC::WCodeParamError, "WCodeParamError"},
    {EC::WebResponseCodeAuthFail, "WebResponseCodeAuthFail"},
    {EC::WebResponseCodeMustUpdate, "WebResponseCodeMustUpdate"},
    {EC::WCodeMobileAccountExist, "WCodeMobileAccountExist"},
    {EC::WCodeMobileVerificationCodeError, "WCodeMobileVerificationCodeError"},
    {EC::WCodeMobileAccountNotExist, "WCodeMobileAccountNotExist"},
    {EC::WCodeTokenIsNotValid, "WCodeTokenIsNotValid"},
    {EC::WCodeIsNotGuestID, "WCodeIsNotGuestID"},
    {EC::WCodeAccountAlreadyBoundModule, "WCodeAccountAlreadyBoundModule"},
    {EC::WCodeGetVerificationCodeError, "WCodeGetVerificationCodeError"},
    {EC::WCodePasswordLengthNotEnough, "WCodePasswordLengthNotEnough"},
    {EC::WCodeLoginFail, "WCodeLoginFail"},
    {EC::WCodeServerUnderMaintenance, "WCodeServerUnderMaintenance"},
    {EC::WCodeEmailAccountExist, "WCodeEmailAccountExist"},
    {EC::WCodeEmailAccountNotExist, "WCodeEmailAccountNotExist"},
    {EC::WCodeUserIdNotExist, "WCodeUserIdNotExist"},
    {EC::WCodeRealNameVerifyFail, "WCodeRealNameVerifyFail"},
    {EC::WCodeCDKeyInvalid, "WCodeCDKeyInvalid"},
    {EC::WCodeCDKeyUsed, "WCodeCDKeyUsed"},
    {EC::WebResponseCodeNameExist, "WebResponseCodeNameExist"},
    {EC::WCodeIsGuestID, "WCodeIsGuestID"},
    {EC::WCodeWechatAccountExist, "WCodeWechatAccountExist"},
    {EC::WCodeWechatAccountBound, "WCodeWechatAccountBound"},
    {EC::WCodeFbAccountExist, "WCodeFbAccountExist"},
    {EC::WCodeFbAccountBound, "WCodeFbAccountBound"},
    {EC::WCodeFBTokenInvalid, "WCodeFBTokenInvalid"},
    {EC::WCodeGuestGetUpLimit, "WCodeGuestGetUpLimit"},
    {EC::WCodePromotionExist, "WCodePromotionExist"},
    {EC::WCodePromotionCannotBeSelf, "WCodePromotionCannotBeSelf"},
    {EC::WCodePromotionUpLimit, "WCodePromotionUpLimit"},
    {EC::WCodeGoogleAccountBound, "WCodeGoogleAccountBound"},
    {EC::WCodeGoogleAccountExist, "WCodeGoogleAccountExist"},
};

std::string Base() {
  return ZylSDKHttp::HttpTrueURL().value_or("");
}

bool StoredGuest() {
  return IdentityHook::Current().isGuest;
}

// The link form binds the login to the stored guest account.
void AddLink(Json& body) {
  const SdkIdentity identity = IdentityHook::Current();
  body["guestID"] = identity.account;
  body["token"] = identity.token;
}

const char* AddressKey(bool isPhone) {
  return isPhone ? "mobile" : "email";
}

}  // namespace

std::string ZylSDKHttp::ErrorCodeName(int32_t code) {
  for (const auto& [value, name] : kErrorNames) {
    if (static_cast<int32_t>(value) == code) {
      return name;
    }
  }
  return std::to_string(code);
}

const std::vector<ZylSDKHttp::ErrorCode>& ZylSDKHttp::AllErrorCodes() {
  static const std::vector<ErrorCode> all = [] {
    std::vector<ErrorCode> values;
    for (const auto& entry : kErrorNames) {
      values.push_back(entry.first);
    }
    return values;
  }();
  return all;
}

std::string ZylSDKHttp::QueryValue(const std::string& value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ZylSDKHttp::ApiURL(const std::string& path) {
  return Base() + "api/" + ZylConfig::ModuleNameShort() + path;
}

// ---- bodies

Json ZylSDKHttp::VerifyCodeBody(bool isPhone, const std::string& address,
                                const std::string& usage) {
  Json body = Json::object();
  body[AddressKey(isPhone)] = address;
  body["usage"] = usage;
  if (!isPhone) {
    body["language"] = static_cast<int32_t>(ZylConfig::LanguageSystem());
  }
  return body;
}

Json ZylSDKHttp::SignupBody(bool isLink, bool isPhone, const std::string& address, int32_t code,
                            const std::string& password) {
  Json body = Json::object();
  body[AddressKey(isPhone)] = address;
  body["code"] = code;
  body["password"] = password;
  body["module"] = ZylConfig::ModuleName();
  if (isLink) {
    AddLink(body);
  }
  return body;
}

Json ZylSDKHttp::LoginBody(bool isLink, bool isPhone, const std::string& address,
                           const std::string& password) {
  Json body = Json::object();
  body[AddressKey(isPhone)] = address;
  body["password"] = password;
  body["module"] = ZylConfig::ModuleName();
  if (isLink) {
    AddLink(body);
  }
  return body;
}

Json ZylSDKHttp::ForgetBody(bool isLink, bool isPhone, const std::string& address, int32_t code,
                            const std::string& password) {
  Json body = Json::object();
  body[AddressKey(isPhone)] = address;
  body["code"] = code;
  body["newPassword"] = password;
  body["module"] = ZylConfig::ModuleName();
  if (isLink) {
    AddLink(body);
  }
  return body;
}

Json ZylSDKHttp::ReLinkBody(const std::string& account, int32_t code, const std::string& password) {
  const SdkIdentity identity = IdentityHook::Current();
  Json body = Json::object();
  body["account"] = account;
  body["user_id"] = identity.account;
  body["token"] = identity.token;
  if (code > 0) {
    body["verify_code"] = code;
  }
  if (!password.empty()) {
    body["password"] = password;
  }
  return body;
}

// ---- account and login endpoints

void ZylSDKHttp::GetGuestAccount(Callback callback) {
  Get(ApiURL("/guest?uuid=" + QueryValue(ZylConfig::UDID())), std::move(callback));
}

void ZylSDKHttp::DeleteAccount(Callback callback) {
  Delete(ApiURL("/account"), std::move(callback));
}

void ZylSDKHttp::GetPlayerId(Callback callback) {
  Get(ApiURL("/pid"), std::move(callback));
}

void ZylSDKHttp::GetServerZoneInfo(Callback callback) {
  Get(ApiURL("/zonesinfo"), std::move(callback));
}

void ZylSDKHttp::GetLoginAccountById(uint32_t uid, Callback callback) {
  Get(ApiURL("/account/byid?user_id=" + std::to_string(uid) +
             "&token=" + QueryValue(IdentityHook::Current().token)),
      std::move(callback));
}

void ZylSDKHttp::GetPhoneExist(bool isPhone, const std::string& address, const std::string& module,
                               Callback callback) {
  const std::string path =
      isPhone ? "/account/mobile/exist?mobile=" : "/account/email/exist?email=";
  Get(ApiURL(path + QueryValue(address) + "&module=" + QueryValue(module)), std::move(callback));
}

void ZylSDKHttp::PostVerifyCode(bool isPhone, const std::string& address, const std::string& usage,
                                Callback callback) {
  Post(ApiURL(isPhone ? "/getVerificationCode" : "/getVerificationCode/email"),
       VerifyCodeBody(isPhone, address, usage), std::move(callback));
}

void ZylSDKHttp::PostSignup(bool isLink, bool isPhone, const std::string& address, int32_t code,
                            const std::string& password, Callback callback) {
  const char* path = isLink ? (isPhone ? "/bind/mobile/new" : "/bind/email/new")
                            : (isPhone ? "/register/mobile" : "/register/email");
  Post(ApiURL(path), SignupBody(isLink, isPhone, address, code, password), std::move(callback));
}

void ZylSDKHttp::PostLogin(bool isPhone, const std::string& address, const std::string& password,
                           Callback callback) {
  const bool isLink = StoredGuest();
  const char* path = isLink ? (isPhone ? "/bind/mobile/exist" : "/bind/email/exist")
                            : (isPhone ? "/login/mobile" : "/login/email");
  Post(ApiURL(path), LoginBody(isLink, isPhone, address, password), std::move(callback));
}

void ZylSDKHttp::PostForget(bool isLink, bool isPhone, const std::string& address, int32_t code,
                            const std::string& password, Callback callback) {
  const char* path = isLink ? (isPhone ? "/bind/mobile/forgotten" : "/bind/email/forgotten")
                            : (isPhone ? "/forgetpsw/mobile" : "/forgetpsw/email");
  Post(ApiURL(path), ForgetBody(isLink, isPhone, address, code, password), std::move(callback));
}

namespace {

void PostSocial(const char* loginPath, const char* bindPath, const char* key,
                const std::string& credential, ZylSDKHttp::Callback callback) {
  const bool isLink = StoredGuest();
  Json body = Json::object();
  body[key] = credential;
  if (isLink) {
    AddLink(body);
  }
  ZylSDKHttp::Post(ZylSDKHttp::ApiURL(isLink ? bindPath : loginPath), body, std::move(callback));
}

}  // namespace

void ZylSDKHttp::PostSignupWX(const std::string& code, Callback callback) {
  PostSocial("/login/wechat", "/bind/wechat", "code", code, std::move(callback));
}

void ZylSDKHttp::PostSignupGoogle(const std::string& token, Callback callback) {
  PostSocial("/login/google", "/bind/google", "idToken", token, std::move(callback));
}

void ZylSDKHttp::PostSignupFB(const std::string& token, Callback callback) {
  PostSocial("/login/fb", "/bind/fb", "fbToken", token, std::move(callback));
}

void ZylSDKHttp::PostReLink(int lt, const std::string& account, int32_t code,
                            const std::string& password, Callback callback) {
  static const std::array<const char*, 5> kPaths = {
      "/rebind/mobile", "/rebind/wechat", "/rebind/google", "/rebind/fb", "/rebind/email"};
  static const std::array<const char*, 7> kTypeNames = {"None",     "Phone", "Wechat", "Google",
                                                        "Facebook", "Email", "All"};
  if (lt < 1 || lt > 5) {
    SdkLog::Error(std::string("新类型:") + (lt >= 0 && lt < 7 ? kTypeNames[static_cast<size_t>(lt)]
                                                              : std::to_string(lt).c_str()));
    callback(HttpCode::Error, Json());
    return;
  }
  Post(ApiURL(kPaths[static_cast<size_t>(lt - 1)]), ReLinkBody(account, code, password),
       std::move(callback));
}

// ---- game and service endpoints

void ZylSDKHttp::PostExchangeCDKey(const std::string& cdkey, Callback callback) {
  Json body = Json::object();
  body["cdkey"] = cdkey;
  Post(ApiURL("/cdkey/exchange"), body, std::move(callback));
}

void ZylSDKHttp::GetQQInfo(Callback callback) {
  Get(ApiURL("/qqinfo"), 3, std::move(callback));
}

void ZylSDKHttp::GetGiftStatus(Callback callback) {
  Get(ApiURL("/reward/status?type=3&type_id=0"), std::move(callback));
}

std::string ZylSDKHttp::HttpServerInfoURL() {
  return ApiURL("/serverinfo");
}

void ZylSDKHttp::GetServerInfo(const std::string& url, const std::string& serverType,
                               Callback callback) {
  Get(url + "?server_type=" + QueryValue(serverType), std::move(callback));
}

void ZylSDKHttp::GetAchievementData(Callback callback) {
  Get(ApiURL("/achievement?user_id=" + std::to_string(IdentityHook::Current().account)), 3,
      std::move(callback));
}

void ZylSDKHttp::GetRankData(int type, int num, Callback callback) {
  SdkLog::Log("请求排行榜:" + std::to_string(type));
  Get(ApiURL("/rank?type=" + std::to_string(type) + "&uid=" +
             std::to_string(IdentityHook::Current().account) + "&num=" + std::to_string(num)),
      3, [callback](HttpCode code, const Json& reply) {
        const Json* data = ReplyData(reply);
        const bool ok = code == HttpCode::OK && ReplyCode(reply) == 0 && data != nullptr;
        callback(code, ok ? *data : Json());
      });
}

void ZylSDKHttp::Rename(const std::string& name, std::function<void(int32_t)> callback) {
  Get(ApiURL("/rename?name=" + QueryValue(name)), [callback](HttpCode code, const Json& reply) {
    callback(code == HttpCode::OK ? ReplyCode(reply).value_or(1) : 1);
  });
}

std::string ZylSDKHttp::HttpLuaUpdate() {
  return Base() + "luaupdate/" + ZylConfig::ModuleName();
}

std::string ZylSDKHttp::ActivitiesURL() {
  return ApiURL("/activities");
}
std::string ZylSDKHttp::NewsURL() {
  return ApiURL("/news");
}
std::string ZylSDKHttp::RealNameURL() {
  return ApiURL("/rna");
}
std::string ZylSDKHttp::SensitiveWordsURL() {
  return ApiURL("/sswords");
}
std::string ZylSDKHttp::PromotionPromoterURL() {
  return ApiURL("/promotion/promoter");
}
std::string ZylSDKHttp::PromotionBindURL() {
  return ApiURL("/promotion/bind");
}
std::string ZylSDKHttp::PromotionsURL() {
  return ApiURL("/promotions");
}
std::string ZylSDKHttp::PromotionShareCountURL() {
  return ApiURL("/promotion/share/count");
}
std::string ZylSDKHttp::PromotionRewardedCountURL() {
  return ApiURL("/promotion/rewarded/count");
}

// ---- web host

std::string ZylSDKHttp::HTTPShortenBaseURL() {
  return SdkSettings::Current().webHost + "d/";
}

std::string ZylSDKHttp::ShortenURL(const std::string& longUrl) {
  return HTTPShortenBaseURL() + "action/shorten?url=" + QueryValue(longUrl);
}

std::string ZylSDKHttp::ZylAccountURL() {
  return SdkSettings::Current().webHost + "documents/register.html";
}
std::string ZylSDKHttp::ZylPrivacyURL() {
  return SdkSettings::Current().webHost + "documents/privacy.html";
}
std::string ZylSDKHttp::ZylAntiIndulgenceURL() {
  return SdkSettings::Current().webHost + "documents/antiindulgence.html";
}
std::string ZylSDKHttp::HttpContactURL() {
  return SdkSettings::Current().webHost + "documents/contact/" + ZylConfig::BundleIdentifier() +
         ".html";
}
std::string ZylSDKHttp::HTTPPromotionURL() {
  return SdkSettings::Current().webHost + "documents/promotion/" +
         ZylEnum::Name(ZylServer::GetServerType()) + "/" + ZylConfig::BundleIdentifier() +
         "/index.html";
}

}  // namespace sdk
