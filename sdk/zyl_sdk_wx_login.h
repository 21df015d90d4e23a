#pragma once

#include <string>

namespace sdk {

// The WeChat sign-in through the host's plug-in, whose result comes to the object
// "ZylSDKWXLogin" (registered with ZylReceivers on first use). An authorisation code logs in,
// binds the stored guest, or rebinds the stored full account; an empty result only reports the
// attribution event. Main thread.
class ZylSDKWXLogin {
 public:
  static constexpr const char* kSignUpLabel = "SDK微信账号注册";

  static bool IsWXInstalled();
  static void WXLogin();
  // The plug-in's result: the authorisation code, or empty.
  static void WXLoginCallback(const std::string& code);
  static void SignUpFirst(const std::string& code);

  // The object that receives the plug-in's result, made on first use.
  static ZylSDKWXLogin& wx();

 private:
  ZylSDKWXLogin();
};

}  // namespace sdk
