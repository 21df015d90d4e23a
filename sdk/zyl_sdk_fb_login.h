#pragma once

#include <memory>

namespace platform {
class FacebookLoginClient;
}

namespace sdk {

// The Facebook sign-in through the platform's client (the stand-in unless another is set).
// InitFB shows the loading label "SDK脸书登陆" until the client answers.
class ZylSDKFBLogin {
 public:
  static void InitFB();
  static void SetClient(std::shared_ptr<platform::FacebookLoginClient> client);
  static platform::FacebookLoginClient& Client();
};

}  // namespace sdk
