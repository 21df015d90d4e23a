#include "sdk/zyl_setting.h"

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
  }
  ZylServer::InitServerType(Url);
  if (zylSetting) {
    zylSetting->OnAwoken();
  }
}

}  // namespace sdk
