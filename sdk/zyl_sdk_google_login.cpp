#include "sdk/zyl_sdk_google_login.h"

#include "sdk/host/sdk_log.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_global.h"

namespace sdk {

void ZylSDKGoogleLogin::GoogleLogin() {
  SdkLog::Error("请求登录google");
  ZylGlobal::LoginGoogle(ZylConfig::GoogleID_Server());
}

}  // namespace sdk
