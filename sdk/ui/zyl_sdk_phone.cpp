/*
 * Builds the phone panel on its address base; phoneInput is copied only after BuildViews has run.
 */
#include "sdk/ui/zyl_sdk_phone.h"

#include "sdk/ui/sdk_view_kit.h"

namespace sdk {

ZylSDKPhone* ZylSDKPhone::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKPhone")->AddComponent<ZylSDKPhone>();
  panel->BuildViews("phoneInput");
  panel->phoneInput = panel->input_;
  return panel;
}

}  // namespace sdk
