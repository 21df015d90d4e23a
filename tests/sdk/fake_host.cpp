#include "tests/sdk/fake_host.h"

#include "sdk/host/sdk_host.h"
#include "sdk/loading_hook.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk_test {

sdk::HostValue FakeBridge::CallStatic(const std::string& className, const std::string& method,
                                      const std::vector<sdk::HostValue>& /*args*/) {
  if (className == "com.Zyl.Native" && method == "GetChannel") {
    return sdk::HostValue::Text(channel);
  }
  return {};
}

FakeHost::FakeHost() {
  sdk::SdkHost::SetBridge(bridge);
  sdk::SdkHost::SetPreferences(prefs);
  sdk::SdkSettings::Current() = sdk::SdkSettings{};
  sdk::SdkLog::SetEnabled(true);
  sdk::SdkLog::SetSink([this](sdk::SdkLog::Level level, std::string_view text) {
    (level == sdk::SdkLog::Level::Error ? errors : logs).emplace_back(text);
  });
  sdk::ZylSDKHttp::HttpURL.reset();
  sdk::ZylSDKHttp::HttpOtherURL.reset();
  sdk::ZylSDKHttp::HttpDownloadURL.clear();
  sdk::ZylSDKHttp::IsHttpAbled = true;
  sdk::ZylSDKHttp::isNetworkOk = false;
  sdk::IdentityHook::Set(nullptr);
  sdk::LoadingHook::Set(nullptr);
  Reconfigure();
}

FakeHost::~FakeHost() {
  sdk::SdkLog::SetSink(nullptr);
  sdk::IdentityHook::Set(nullptr);
  sdk::LoadingHook::Set(nullptr);
}

void FakeHost::Reconfigure() {
  sdk::ZylConfig::Init();
  logs.clear();
  errors.clear();
}

bool FakeHost::Logged(const std::string& fragment) const {
  for (const auto* lines : {&logs, &errors}) {
    for (const auto& line : *lines) {
      if (line.find(fragment) != std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace sdk_test
