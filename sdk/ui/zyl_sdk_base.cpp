/*
 * Switches SDK panels on and off and builds the parts their templates share: the centred frame,
 * its title and the back button. BuildBack adds no listener.
 */
#include "sdk/ui/zyl_sdk_base.h"

#include "platform/screen/button.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_sdk.h"

namespace sdk {

void ZylSDKBase::Show() {
  // Runs before the activation, so that a hide reaching this panel too cannot undo it.
  ZylSDK::HideUIs();
  node()->SetActive(true);
}

void ZylSDKBase::Hide() {
  node()->SetActive(false);
}

platform::Node* ZylSDKBase::BuildFrame(const std::string& sprite, float height, bool withTitle) {
  platform::Node* frame =
      kit::Place(node(), "content", kit::kCenter, {0, 0}, {kFrameWidth, height});
  kit::AddImage(frame, sprite);
  if (withTitle) {
    platform::Node* title = kit::Place(frame, "titleText", kit::kTop, {0, -62}, {440, 76});
    titleText = kit::AddText(title, 38, kit::kInk);
  }
  return frame;
}

void ZylSDKBase::BuildBack(platform::Node* frame) {
  backBT =
      kit::AddButton(frame, "backBT", "back", kit::kTopLeft, {62, -62}, {72, 72}, "", 0, nullptr);
}

}  // namespace sdk
