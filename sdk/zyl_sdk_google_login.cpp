/*
 * Asks the host for a Google ID token and routes the answer by the stored login state. GoogleLogin
 * first builds the single instance, whose constructor registers the receiver, and then starts the
 * plug-in. GoogleLoginCallback takes the token and hands it to Relink or SignUpFirst.
 */
#include "sdk/zyl_sdk_google_login.h"

#include "sdk/host/sdk_log.h"
#include "sdk/social_sign_in.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_global.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

void Send(const std::string& token, ZylSDKHttp::Callback done) {
  ZylSDKHttp::PostSignupGoogle(token, std::move(done));
}

}  // namespace

ZylSDKGoogleLogin::ZylSDKGoogleLogin() {
  ZylReceivers::Register(ZylReceivers::kGoogleObject, ZylReceivers::kGoogleMethod,
                         [](const std::string& token) { GoogleLoginCallback(token); });
}

ZylSDKGoogleLogin& ZylSDKGoogleLogin::google() {
  // Created once and never deleted, so the receiver is registered a single time.
  static ZylSDKGoogleLogin* instance = new ZylSDKGoogleLogin();
  return *instance;
}

void ZylSDKGoogleLogin::GoogleLogin() {
  // Has to come before LoginGoogle: the constructor registers the receiver that the result is
  // delivered to.
  google();
  SdkLog::Error("请求登录google");
  ZylGlobal::LoginGoogle(ZylConfig::GoogleID_Server());
}

void ZylSDKGoogleLogin::GoogleSignout() {
  ZylGlobal::SignoutGoogle(ZylConfig::GoogleID_Server());
}

void ZylSDKGoogleLogin::GoogleLoginCallback(const std::string& token) {
  SdkLog::Error("收到google回调:" + SocialSignIn::Masked(token));
  if (token.empty()) {
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkNetworkError"));
    SocialSignIn::EmptyResult(ZylSDK::LoginType::Google);
    return;
  }
  if (SocialSignIn::Rebinds()) {
    ZylSDK::Relink(ZylSDK::LoginType::Google, token, 0, "");
    return;
  }
  SignUpFirst(token);
}

void ZylSDKGoogleLogin::SignUpFirst(const std::string& token) {
  SocialSignIn::SignUpFirst(ZylSDK::LoginType::Google, token, kSignUpLabel, Send);
}

}  // namespace sdk
