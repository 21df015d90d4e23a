/*
 * Builds a panel with rays, a picture, a name and a text, and shows it above the resource bar.
 */
#include "ui/beach/fish_get_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "ui/beach/beach_look.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(fishGetUI, FishGetUI, ui::BuildFishGetUITemplate)

namespace ui {

void FishGetUI::BuildFishGetUI(const game::BeachFishData& /*item*/) {
  ShowUI(UIOrderType::UIOrderOverResrouce);
}

platform::Node* BuildFishGetUITemplate(platform::Node* parent) {
  PanelFrame frame =
      BuildPanelFrame(parent, "FishGetUI", {600, 620}, {}, {.backdrop = true, .title = false});
  auto* panel = AttachPanel<FishGetUI>(frame);
  // Rays and picture share the centre {0, 60}; at 420 against 220 the rays reach 100 beyond the
  // picture on every side.
  AddImage(frame.content, "light", look::kRays, {420, 420}, {0, 60});
  // What was dug up: the template shows a dig spot until a catch fills it.
  panel->fishImage = AddImage(frame.content, "fishImage", beach_look::kBuried, {220, 220}, {0, 60});
  // The picture ends at 60 - 110 = -50, the name box spans -90 to -150 and the text box -160 to
  // -270, so these three do not overlap.
  panel->nameText = AddText(frame.content, "nameText", look::kTitleSize, {520, 60}, {0, -120});
  FitToBox(panel->nameText, 22);
  panel->infoText = AddText(frame.content, "infoText", look::kBodySize, {520, 110}, {0, -215});
  FitToBox(panel->infoText, 18);
  return frame.root;
}

}  // namespace ui
