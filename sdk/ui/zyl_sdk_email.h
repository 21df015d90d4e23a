/*
 * Sets the shared address panel to its e-mail form through the false passed to the base
 * constructor.
 */
#pragma once

#include <string>

#include "sdk/ui/zyl_sdk_address_panel.h"

namespace sdk {

// The e-mail panel.
class ZylSDKEmail : public ZylSDKAddressPanel {
 public:
  ZylSDKEmail() : ZylSDKAddressPanel(false) {}
  platform::InputField* emailInput = nullptr;
  void BuildEmailUI(const std::string& email) { BuildAddressUI(email); }
  static ZylSDKEmail* Build(platform::Node* root);
};

}  // namespace sdk
