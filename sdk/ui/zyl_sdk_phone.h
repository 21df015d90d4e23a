#pragma once

#include <string>

#include "sdk/ui/zyl_sdk_address_panel.h"

namespace sdk {

// The phone panel: an 11-digit mobile number beginning with 1.
class ZylSDKPhone : public ZylSDKAddressPanel {
 public:
  ZylSDKPhone() : ZylSDKAddressPanel(true) {}
  platform::InputField* phoneInput = nullptr;
  void BuildPhoneUI(const std::string& phoneNumber) { BuildAddressUI(phoneNumber); }
  static ZylSDKPhone* Build(platform::Node* root);
};

}  // namespace sdk
