#include "sdk/zyl_setting.h"

#include "platform/core/application.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_server.h"

namespace sdk {

void ZylSetting::Awake() {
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
