#include "sdk/zyl_sdk_wx_login.h"

#include "sdk/zyl_global.h"

namespace sdk {

bool ZylSDKWXLogin::IsWXInstalled() {
  return ZylGlobal::IsWXInstalled();
}

void ZylSDKWXLogin::WXLogin() {
  ZylGlobal::LoginWX();
}

}  // namespace sdk
