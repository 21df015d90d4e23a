#pragma once

#include <memory>
#include <string>

#include "platform/outside/facebook_login.h"

namespace sdk {

// The Facebook sign-in through the platform's client (the stand-in unless another is set).
// InitFB shows the loading label "SDK脸书登陆" until the client answers; a logged-in user's
// access token logs in, binds the stored guest, or rebinds the stored full account; any other
// result is only logged, never with the token. Main thread.
class ZylSDKFBLogin {
 public:
  static constexpr const char* kLoadingLabel = "SDK脸书登陆";
  static constexpr const char* kSignUpLabel = "SDK脸书注册";

  static void InitFB();
  static void Login();
  static void InitCallback();
  static void AuthCallback(const platform::FacebookLoginClient::Result& result);
  static void SignUpFirst(const std::string& token);
  static void Logout();
  // Told when the client's window covers the game; nothing to do here.
  static void OnHideUnity(bool isGameShown);

  static void SetClient(std::shared_ptr<platform::FacebookLoginClient> client);
  static platform::FacebookLoginClient& Client();
};

}  // namespace sdk
