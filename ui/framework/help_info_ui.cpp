/*
 * Builds a framed popup with a title and a body text; BuildHelpInfoUI writes no text itself, so
 * SetHelpInfo has to supply it in a separate call.
 */
#include "ui/framework/help_info_ui.h"

#include "platform/screen/text.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(helpInfoUI, HelpInfoUI, ui::BuildHelpInfoUITemplate)

namespace ui {

void HelpInfoUI::SetHelpInfo(const std::string& title, const std::string& content) {
  if (titleText != nullptr) {
    titleText->SetText(title);
  }
  if (infoText != nullptr) {
    infoText->SetText(content);
  }
}

void HelpInfoUI::BuildHelpInfoUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
}

platform::Node* BuildHelpInfoUITemplate(platform::Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "HelpInfoUI", {620, 640});
  // AttachPanel hands over the frame's title, body and close buttons, so only the body text is
  // left to add and assign here.
  auto* panel = AttachPanel<HelpInfoUI>(frame);
  panel->infoText = AddText(frame.content, "infoText", look::kBodySize, {540, 500}, {0, -20},
                            look::kInk, platform::Text::Align::UpperLeft);
  FitToBox(panel->infoText, 18);
  return frame.root;
}

}  // namespace ui
