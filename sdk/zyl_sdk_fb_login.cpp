/*
 * Carries a Facebook sign-in from client set-up to the server as a chain of callbacks. InitFB
 * reaches Login directly or through InitCallback, and the client's answer arrives in AuthCallback.
 * There a logged-in user's token goes to Relink or SignUpFirst, while other outcomes end in the
 * log. The steps share the one client held in Slot.
 */
#include "sdk/zyl_sdk_fb_login.h"

#include "sdk/host/sdk_log.h"
#include "sdk/social_sign_in.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {
namespace {

std::shared_ptr<platform::FacebookLoginClient>& Slot() {
  static std::shared_ptr<platform::FacebookLoginClient> client;
  return client;
}

void Send(const std::string& token, ZylSDKHttp::Callback done) {
  ZylSDKHttp::PostSignupFB(token, std::move(done));
}

// The client's raw reply with the token taken out.
std::string WithoutToken(std::string raw, const std::string& token) {
  // An empty token would match at every position, and the loop below would insert stars forever.
  if (token.empty()) {
    return raw;
  }
  // Resuming at + 3 skips the three stars just written; with token "abc", "t=abc&u" becomes
  // "t=***&u".
  for (size_t at = raw.find(token); at != std::string::npos; at = raw.find(token, at + 3)) {
    raw.replace(at, token.size(), "***");
  }
  return raw;
}

}  // namespace

void ZylSDKFBLogin::SetClient(std::shared_ptr<platform::FacebookLoginClient> client) {
  Slot() = std::move(client);
}

platform::FacebookLoginClient& ZylSDKFBLogin::Client() {
  // Fills the slot on first use, and again after SetClient was given null, so the dereference
  // below has an object.
  if (!Slot()) {
    Slot() = std::make_shared<platform::ScriptedFacebookLogin>();
  }
  return *Slot();
}

void ZylSDKFBLogin::InitFB() {
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kLoadingLabel);
  if (Client().IsInitialized()) {
    Client().ActivateApp();
    Login();
    return;
  }
  SdkLog::Log(" Initialize the Facebook SDK");
  Client().Init(InitCallback, OnHideUnity);
}

void ZylSDKFBLogin::InitCallback() {
  if (Client().IsInitialized()) {
    Client().ActivateApp();
    SdkLog::Log("Login ===========");
    Login();
    return;
  }
  SdkLog::Error("Failed to Initialize the Facebook SDK");
  ZylLoading::LoadingHide(kLoadingLabel);
}

void ZylSDKFBLogin::Login() {
  Client().LogIn({"public_profile"}, AuthCallback);
}

void ZylSDKFBLogin::AuthCallback(const platform::FacebookLoginClient::Result& result) {
  ZylLoading::LoadingHide(kLoadingLabel);
  // The client's login state decides here, not result.kind, which only picks a log line further
  // down.
  if (Client().IsLoggedIn()) {
    // The token is a credential: it goes to the server and into no log line.
    const std::string token = Client().AccessToken();
    if (SocialSignIn::Rebinds()) {
      ZylSDK::Relink(ZylSDK::LoginType::Facebook, token, 0, "");
    } else {
      SignUpFirst(token);
    }
    return;
  }
  using Kind = platform::FacebookLoginClient::Result::Kind;
  const std::string raw = WithoutToken(result.rawResult, result.accessToken);
  // An error text wins over the kind: a cancelled result that carries one is logged as an error.
  if (!result.error.empty()) {
    SdkLog::Error("Error Response:\n" + result.error);
  } else if (result.kind == Kind::Cancelled) {
    SdkLog::Log("Cancelled Response:\n" + raw);
  } else if (raw.empty()) {
    SdkLog::Error("Empty Response\n");
  } else {
    SdkLog::Log("Success Response:\n" + raw);
  }
}

void ZylSDKFBLogin::SignUpFirst(const std::string& token) {
  SocialSignIn::SignUpFirst(ZylSDK::LoginType::Facebook, token, kSignUpLabel, Send);
}

void ZylSDKFBLogin::Logout() {
  if (Client().IsLoggedIn()) {
    Client().LogOut();
  }
}

void ZylSDKFBLogin::OnHideUnity(bool) {}

}  // namespace sdk
