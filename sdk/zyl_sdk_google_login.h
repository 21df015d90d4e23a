#pragma once

namespace sdk {

// The Google sign-in through the host's plug-in, with the build's server client id. The
// plug-in answers on the object "ZylSDKGoogleLogin" (see ZylReceivers).
class ZylSDKGoogleLogin {
 public:
  static void GoogleLogin();
};

}  // namespace sdk
