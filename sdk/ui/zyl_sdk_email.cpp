/*
 * Builds the e-mail panel under the given root; emailInput is taken from input_ only after
 * BuildViews has run.
 */
#include "sdk/ui/zyl_sdk_email.h"

#include "sdk/ui/sdk_view_kit.h"

namespace sdk {

ZylSDKEmail* ZylSDKEmail::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKEmail")->AddComponent<ZylSDKEmail>();
  panel->BuildViews("emailInput");
  panel->emailInput = panel->input_;
  return panel;
}

}  // namespace sdk
