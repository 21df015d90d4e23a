#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/host_bridge.h"

namespace platform {

// The channel string for a local run: a debug build of the Google Play channel.
inline constexpr std::string_view kDefaultChannel = "DebugAndroid_Google";
inline constexpr std::string_view kChannelEnvironmentVariable = "FARM_CHANNEL";

// The host's channel string: the command line's value when given, else the environment
// variable FARM_CHANNEL when set, else kDefaultChannel.
std::string ResolveChannel(const std::optional<std::string>& commandLine);

// The stand-in of the WeChat and Google sign-in apps: it answers each login with the code or
// ID token set here (empty stands for a failed or cancelled sign-in) and remembers every call.
// Any thread.
class SignInStandIn {
 public:
  static constexpr std::string_view kDefaultWeChatCode = "standin-wechat-code";
  static constexpr std::string_view kDefaultGoogleIdToken = "standin-google-id-token";

  static SignInStandIn& Shared();

  void SetWeChatInstalled(bool installed);
  bool WeChatInstalled() const;
  void SetWeChatAnswer(std::string code);
  std::string WeChatAnswer() const;
  void SetGoogleAnswer(std::string idToken);
  std::string GoogleAnswer() const;

  // The calls received, as "LoginWX", "LoginGoogle <server id>", "SignoutGoogle <server id>".
  void Record(std::string call);
  std::vector<std::string> Calls() const;

 private:
  mutable std::mutex mutex_;
  bool weChatInstalled_ = true;
  std::string weChatAnswer_{kDefaultWeChatCode};
  std::string googleAnswer_{kDefaultGoogleIdToken};
  std::vector<std::string> calls_;
};

// Defines this host's plug-in classes on the bridge:
//   "com.Zyl.Native": "GetChannel"(activity) -> the channel string; "elapsedRealtime"() -> the
//     boot clock in whole seconds (int32); "BackButton"(activity, title, message, ok, cancel)
//     -> logged only (the desktop has no system exit dialog).
//   "com.Zyl.WX": "isWXInstalled"(activity) -> bool; "LoginWX"(activity) -> later, on the main
//     thread, "ZylSDKWXLogin"."WXLoginCallback" with the stand-in's code.
//   "com.Zyl.GoogleLogin": "LoginGoogle"(activity, server id) -> later
//     "ZylSDKGoogleLogin"."GoogleLoginCallback" with the stand-in's ID token;
//     "SignoutGoogle"(activity, server id) -> recorded.
// signIn must outlive the bridge's use.
void InstallHostPlugins(HostBridge& bridge, std::string channel, SignInStandIn& signIn);

}  // namespace platform
