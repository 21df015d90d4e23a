#pragma once

namespace sdk {

// The WeChat sign-in through the host's plug-in. The plug-in answers on the object
// "ZylSDKWXLogin" (see ZylReceivers).
class ZylSDKWXLogin {
 public:
  static bool IsWXInstalled();
  static void WXLogin();
};

}  // namespace sdk
