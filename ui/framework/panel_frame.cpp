/*
 * Builds the common skeleton of a panel under a stretched root: first the backdrop, then the body
 * with its title ribbon and close button. The backdrop is created before the body so that it lies
 * behind it. A part switched off in the options stays null in the returned PanelFrame.
 */
#include "ui/framework/panel_frame.h"

#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Node;
using platform::Vec2;

PanelFrame BuildPanelFrame(Node* parent, std::string name, Vec2 size, Vec2 position,
                           PanelFrameOptions options) {
  PanelFrame frame;
  frame.root = AddStretched(parent, std::move(name));
  if (options.backdrop) {
    Node* mask = AddStretched(frame.root, "closeMaskBT");
    auto* dim = mask->AddComponent<platform::Image>();
    dim->SetColor(look::kDim);
    frame.closeMaskBT = mask->AddComponent<sdk::ZylButton>();
  }
  platform::Image* body = AddFrame(frame.root, "content", look::kPanel, size, position);
  body->SetRaycastTarget(true);  // taps on the body do not reach the backdrop
  frame.content = body->node();
  // The ribbon is centred on the body's top edge; for a body 620 wide it is 434 wide and its text
  // 374.
  if (options.title) {
    platform::Image* ribbon =
        AddFrame(frame.content, "titleBar", look::kTitleBar, {size.x * 0.7f, 86}, {0, size.y / 2});
    frame.titleText = AddText(ribbon->node(), "titleText", look::kTitleSize,
                              {size.x * 0.7f - 60, 76}, {0, 4}, look::kLight);
    FitToBox(frame.titleText, 24);
  }
  // On a body of 620 by 640 the button's centre is at (274, 284), 36 in from both edges.
  if (options.closeButton) {
    frame.closeBT = AddButton(frame.content, "closeBT", look::kClose, {80, 80},
                              {size.x / 2 - 36, size.y / 2 - 36});
  }
  return frame;
}

}  // namespace ui
