/*
 * Fills a popup with two translated texts, the star title and the help, and builds the nodes it
 * consists of.
 */
#include "ui/tree/star_info_ui.h"

#include "platform/screen/text.h"
#include "sdk/zyl_string.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

void StarInfoUI::BuildStarInfoUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("kStarTitle"));
  }
  if (infoText != nullptr) {
    infoText->SetText(sdk::ZylString::Translate("kStarHelp"));
  }
}

void RegisterStarInfoUITemplate() {
  EnsureTemplate(kStarInfoUITemplate, BuildStarInfoUITemplate);
}

platform::Node* BuildStarInfoUITemplate(platform::Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "StarInfoUI", {600, 520});
  auto* panel = AttachPanel<StarInfoUI>(frame);
  AddImage(frame.content, "star", look::kStar, {110, 110}, {0, 140});
  // The text box reaches from 40 down to -220 and the star ends at 85, so they stay apart. Upper
  // alignment makes a short text start near the star.
  panel->infoText = AddText(frame.content, "infoText", look::kBodySize, {520, 260}, {0, -90},
                            look::kInk, platform::Text::Align::UpperCenter);
  FitToBox(panel->infoText, 18);
  return frame.root;
}

}  // namespace ui
