#pragma once

#include <vector>

#include "platform/screen/component.h"

namespace sdk {

class ZylSDKAccount;
class ZylSDKBase;
class ZylSDKEmail;
class ZylSDKInit;
class ZylSDKPhone;
class ZylSDKPhoneForget;
class ZylSDKPhoneLogin;
class ZylSDKPhoneSignup;

// The component of the panel template "ZylSDK": the panel root (a dim over the screen) with one
// reference per SDK panel, all hidden at first.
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

  std::vector<ZylSDKBase*> Panels() const;

  static platform::Node* Build(platform::Node* parent);
};

}  // namespace sdk
