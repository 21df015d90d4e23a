#include "sdk/zyl_setting.h"

#include "platform/core/application.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_server.h"

namespace sdk {

void ZylSetting::Awake() {
  // The device id waits for the privacy answer of the login state; a configuration read before
  // the wake-up takes the id again.
  ZylConfig::SetPrivacyAgreedProvider(ZylSDK::IsPrivacyAgree);
  ZylConfig::InitUDID();
  const bool isDebug = ZylConfig::IsDebug();
  // A release build writes no log at all.
  SdkLog::SetEnabled(isDebug);
  if (initDebugConsole) {
    initDebugConsole(isDebug);
  }
  if (setTargetFrameRate) {
    setTargetFrameRate(TargetFPS);
  } else if (platform::Application::Exists()) {
    platform::Application::Current().SetTargetFrameRate(TargetFPS);
  }
  ZylServer::InitServerType(Url);
  if (zylSetting) {
    zylSetting->OnAwoken();
  }
}

}  // namespace sdk
