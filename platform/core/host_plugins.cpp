#include "platform/core/host_plugins.h"

#include <cstdlib>
#include <utility>

#include "platform/core/boot_clock.h"
#include "platform/core/engine_log.h"

namespace platform {
namespace {

// The text argument at index, or empty.
std::string TextArgument(const std::vector<HostValue>& args, size_t index) {
  if (index < args.size()) {
    if (const auto* text = std::get_if<std::string>(&args[index])) {
      return *text;
    }
  }
  return {};
}

}  // namespace

std::string ResolveChannel(const std::optional<std::string>& commandLine) {
  if (commandLine.has_value()) {
    return *commandLine;
  }
  if (const char* fromEnvironment = std::getenv(kChannelEnvironmentVariable.data())) {
    return fromEnvironment;
  }
  return std::string(kDefaultChannel);
}

SignInStandIn& SignInStandIn::Shared() {
  static SignInStandIn* standIn = new SignInStandIn();
  return *standIn;
}

void SignInStandIn::SetWeChatInstalled(bool installed) {
  std::lock_guard lock(mutex_);
  weChatInstalled_ = installed;
}
bool SignInStandIn::WeChatInstalled() const {
  std::lock_guard lock(mutex_);
  return weChatInstalled_;
}
void SignInStandIn::SetWeChatAnswer(std::string code) {
  std::lock_guard lock(mutex_);
  weChatAnswer_ = std::move(code);
}
std::string SignInStandIn::WeChatAnswer() const {
  std::lock_guard lock(mutex_);
  return weChatAnswer_;
}
void SignInStandIn::SetGoogleAnswer(std::string idToken) {
  std::lock_guard lock(mutex_);
  googleAnswer_ = std::move(idToken);
}
std::string SignInStandIn::GoogleAnswer() const {
  std::lock_guard lock(mutex_);
  return googleAnswer_;
}
void SignInStandIn::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}
std::vector<std::string> SignInStandIn::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void InstallHostPlugins(HostBridge& bridge, std::string channel, SignInStandIn& signIn) {
  constexpr const char* kNative = "com.Zyl.Native";
  constexpr const char* kWeChat = "com.Zyl.WX";
  constexpr const char* kGoogle = "com.Zyl.GoogleLogin";

  bridge.Define(kNative, "GetChannel",
                [channel = std::move(channel)](const std::vector<HostValue>&) -> HostValue {
                  return channel;
                });
  bridge.Define(kNative, "elapsedRealtime", [](const std::vector<HostValue>&) -> HostValue {
    return ElapsedRealtimeSeconds();
  });
  bridge.Define(kNative, "BackButton", [](const std::vector<HostValue>& args) -> HostValue {
    EngineLog::Log("exit dialog asked for: " + TextArgument(args, 1));
    return {};
  });

  bridge.Define(kWeChat, "isWXInstalled", [&signIn](const std::vector<HostValue>&) -> HostValue {
    return signIn.WeChatInstalled();
  });
  bridge.Define(kWeChat, "LoginWX", [&bridge, &signIn](const std::vector<HostValue>&) -> HostValue {
    signIn.Record("LoginWX");
    bridge.SendMessage("ZylSDKWXLogin", "WXLoginCallback", signIn.WeChatAnswer());
    return {};
  });
  bridge.Define(
      kGoogle, "LoginGoogle", [&bridge, &signIn](const std::vector<HostValue>& args) -> HostValue {
        signIn.Record("LoginGoogle " + TextArgument(args, 1));
        bridge.SendMessage("ZylSDKGoogleLogin", "GoogleLoginCallback", signIn.GoogleAnswer());
        return {};
      });
  bridge.Define(kGoogle, "SignoutGoogle",
                [&signIn](const std::vector<HostValue>& args) -> HostValue {
                  signIn.Record("SignoutGoogle " + TextArgument(args, 1));
                  return {};
                });
}

}  // namespace platform
