#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sdk {

// The calls into the host system's plug-in classes ("com.Zyl.Native", "com.Zyl.WX",
// "com.Zyl.GoogleLogin") and its window ("android.view.Window"), each passing the current
// activity first where the class expects it. Main thread only.
class ZylGlobal {
 public:
  static std::string GetChannel();
  static int32_t Uptime();
  static void AndroidBackButton(const std::string& title, const std::string& message,
                                const std::string& ok, const std::string& cancel);
  // The window's screen brightness: the system's default when light, else nearly dark (0.01).
  // The host applies it on its UI thread; its level travels as decimal text.
  static void SetLightBright(bool light);
  static bool IsWXInstalled();
  static void LoginWX();
  static void LoginGoogle(const std::string& serverClientId);
  static void SignoutGoogle(const std::string& serverClientId);
  // Asks the services server for the chat-group info and opens the join link for this platform;
  // callback (when given) gets whether a link was opened.
  static void JoinQQGroup(std::function<void(bool)> callback);
};

// The named objects that receive the host's late replies as (method, one string argument):
// "ZylSDKWXLogin" with "WXLoginCallback" and "ZylSDKGoogleLogin" with "GoogleLoginCallback".
// The sign-in adapters register their handlers on the engine's host bridge, which delivers on
// the main thread. Main thread.
class ZylReceivers {
 public:
  static constexpr const char* kWXObject = "ZylSDKWXLogin";
  static constexpr const char* kWXMethod = "WXLoginCallback";
  static constexpr const char* kGoogleObject = "ZylSDKGoogleLogin";
  static constexpr const char* kGoogleMethod = "GoogleLoginCallback";

  using Handler = std::function<void(const std::string& argument)>;
  static void Register(const std::string& object, const std::string& method, Handler handler);
};

}  // namespace sdk
