#include "sdk/zyl_sdk_wx_login.h"

#include "sdk/host/sdk_log.h"
#include "sdk/social_sign_in.h"
#include "sdk/zyl_global.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {

ZylSDKWXLogin::ZylSDKWXLogin() {
  ZylReceivers::Register(ZylReceivers::kWXObject, ZylReceivers::kWXMethod,
                         [](const std::string& code) { WXLoginCallback(code); });
}

ZylSDKWXLogin& ZylSDKWXLogin::wx() {
  static ZylSDKWXLogin* instance = new ZylSDKWXLogin();
  return *instance;
}

bool ZylSDKWXLogin::IsWXInstalled() {
  return ZylGlobal::IsWXInstalled();
}

void ZylSDKWXLogin::WXLogin() {
  wx();
  ZylGlobal::LoginWX();
}

void ZylSDKWXLogin::WXLoginCallback(const std::string& code) {
  SdkLog::Error("收到wx回调:" + SocialSignIn::Masked(code));
  if (code.empty()) {
    SocialSignIn::EmptyResult(ZylSDK::LoginType::Wechat);
    return;
  }
  if (SocialSignIn::Rebinds()) {
    ZylSDK::Relink(ZylSDK::LoginType::Wechat, code, 0, "");
    return;
  }
  SignUpFirst(code);
}

void ZylSDKWXLogin::SignUpFirst(const std::string& code) {
  SocialSignIn::SignUpFirst(ZylSDK::LoginType::Wechat, code, kSignUpLabel,
                            [](const std::string& c, ZylSDKHttp::Callback done) {
                              ZylSDKHttp::PostSignupWX(c, std::move(done));
                            });
}

}  // namespace sdk
