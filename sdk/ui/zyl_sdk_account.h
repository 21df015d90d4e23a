#pragma once

#include "sdk/ui/zyl_sdk_base.h"

namespace sdk {

// The account centre: the signed-in account's id, closed with its close button.
class ZylSDKAccount : public ZylSDKBase {
 public:
  platform::Text* accountText = nullptr;

  void BuildAccountUI();
  static ZylSDKAccount* Build(platform::Node* root);
};

}  // namespace sdk
