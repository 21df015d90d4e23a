#include "sdk/zyl_global.h"

#include <utility>

#include "platform/core/host_bridge.h"
#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {
namespace {

constexpr const char* kNative = "com.Zyl.Native";
constexpr const char* kWX = "com.Zyl.WX";
constexpr const char* kGoogle = "com.Zyl.GoogleLogin";
constexpr const char* kWindow = "android.view.Window";

HostValue Call(const char* cls, const char* method, std::vector<HostValue> args) {
  return SdkHost::Bridge().CallStatic(cls, method, args);
}

}  // namespace

std::string ZylGlobal::GetChannel() {
  const HostValue value = Call(kNative, "GetChannel", {HostValue::Activity()});
  return value.kind == HostValue::Kind::Text ? value.text : std::string();
}

int32_t ZylGlobal::Uptime() {
  const HostValue value = Call(kNative, "elapsedRealtime", {});
  return static_cast<int32_t>(value.intValue);
}

void ZylGlobal::AndroidBackButton(const std::string& title, const std::string& message,
                                  const std::string& ok, const std::string& cancel) {
  Call(kNative, "BackButton",
       {HostValue::Activity(), HostValue::Text(title), HostValue::Text(message),
        HostValue::Text(ok), HostValue::Text(cancel)});
}

void ZylGlobal::SetLightBright(bool light) {
  Call(kWindow, "setScreenBrightness",
       {HostValue::Activity(), HostValue::Text(light ? "-1" : "0.01")});
}

bool ZylGlobal::IsWXInstalled() {
  const HostValue value = Call(kWX, "isWXInstalled", {HostValue::Activity()});
  return value.kind == HostValue::Kind::Bool && value.boolValue;
}

void ZylGlobal::LoginWX() {
  Call(kWX, "LoginWX", {HostValue::Activity()});
}

void ZylGlobal::LoginGoogle(const std::string& serverClientId) {
  Call(kGoogle, "LoginGoogle", {HostValue::Activity(), HostValue::Text(serverClientId)});
}

void ZylGlobal::SignoutGoogle(const std::string& serverClientId) {
  Call(kGoogle, "SignoutGoogle", {HostValue::Activity(), HostValue::Text(serverClientId)});
}

void ZylGlobal::JoinQQGroup(std::function<void(bool)> callback) {
  ZylSDKHttp::GetQQInfo([callback](ZylSDKHttp::HttpCode code, const Json& reply) {
    std::string link;
    if (code == ZylSDKHttp::HttpCode::OK && reply.is_object() &&
        ZylSDKHttp::ReplyCode(reply) == 0) {
      const HostPlatform platform = SdkHost::Bridge().Platform();
      const char* key = platform == HostPlatform::IPhone    ? "joinIosUrl"
                        : platform == HostPlatform::Android ? "joinAndroidUrl"
                                                            : nullptr;
      if (key == nullptr) {
        SdkLog::Error("不支持的设备(Editor)");
      } else if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
        if (auto it = data->find(key); it != data->end() && it->is_string()) {
          link = it->get<std::string>();
        }
      }
    }
    const bool ok = !link.empty();
    if (ok) {
      SdkHost::Bridge().OpenURL(link);
    }
    if (callback) {
      callback(ok);
    }
  });
}

void ZylReceivers::Register(const std::string& object, const std::string& method, Handler handler) {
  platform::HostBridge::Shared().SetReceiver(object, method, std::move(handler));
}

}  // namespace sdk
