#pragma once

#include <string>

namespace sdk {

// The Google sign-in through the host's plug-in with the build's server client id; the result
// comes to the object "ZylSDKGoogleLogin" (registered with ZylReceivers on first use). An ID
// token logs in, binds the stored guest, or rebinds the stored full account; an empty result
// shows "sdkNetworkError". Main thread.
class ZylSDKGoogleLogin {
 public:
  static constexpr const char* kSignUpLabel = "SDK谷歌注册";

  static void GoogleLogin();
  static void GoogleSignout();
  // The plug-in's result: the ID token, or empty.
  static void GoogleLoginCallback(const std::string& token);
  static void SignUpFirst(const std::string& token);

  static ZylSDKGoogleLogin& google();

 private:
  ZylSDKGoogleLogin();
};

}  // namespace sdk
