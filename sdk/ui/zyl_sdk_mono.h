#pragma once

#include <vector>

#include "platform/screen/component.h"

namespace sdk {

class ZylSDKAccount;
class ZylSDKAntiIndulgence;
class ZylSDKBase;
class ZylSDKEmail;
class ZylSDKIdentify;
class ZylSDKInit;
class ZylSDKPhone;
class ZylSDKPhoneForget;
class ZylSDKPhoneLogin;
class ZylSDKPhoneSignup;
class ZylSDKPrivacy;
class ZylSDKServer;

// The component of the panel template "ZylSDK": the panel root (a dim over the screen) with one
// reference per SDK panel, all hidden at first. Building it installs the real-name kit that
// drives the identity and minors panels.
class ZylSDKMono : public platform::Component {
 public:
  static constexpr const char* kTemplate = "ZylSDK";

  ZylSDKInit* initUI = nullptr;
  ZylSDKPhone* phoneUI = nullptr;
  ZylSDKEmail* emailUI = nullptr;
  ZylSDKPhoneLogin* phoneLoginUI = nullptr;
  ZylSDKPhoneSignup* phoneSignupUI = nullptr;
  ZylSDKPhoneForget* phoneForgetUI = nullptr;
  ZylSDKAccount* accountUI = nullptr;
  ZylSDKIdentify* identifyUI = nullptr;
  ZylSDKAntiIndulgence* antiIndulgenceUI = nullptr;
  ZylSDKServer* serverUI = nullptr;
  ZylSDKPrivacy* privacyUI = nullptr;

  std::vector<ZylSDKBase*> Panels() const;

  static platform::Node* Build(platform::Node* parent);
};

}  // namespace sdk
