/*
 * Shows a one-line table of shared item cells for a fish type. BuildFishTankEditUI stores the
 * type, shows the panel and reloads; the table then asks the delegate methods for its cells, whose
 * template comes from GlobalUI.
 */
#include "ui/beach/fish_tank_edit_ui.h"

#include "platform/screen/node.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"

FARM_GLOBAL_UI_PANEL(fishTankEditUI, FishTankEditUI, ui::BuildFishTankEditUITemplate)

namespace ui {

void FishTankEditUI::BuildFishTankEditUI(game::FishType type) {
  fishType = type;
  ShowUI(UIOrderType::UIOrderUnderResource);
  Reload(true);
}

void FishTankEditUI::Reload(bool reset) {
  // A panel without a table can still be shown; there is just nothing to reload.
  if (tableview == nullptr) {
    return;
  }
  tableview->initWithDelegate(this);
  tableview->ReloadData(reset);
}

std::string FishTankEditUI::CellUI() {
  return GlobalUI::itemUITemplate();
}

platform::Node* BuildFishTankEditUITemplate(platform::Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "FishTankEditUI", {720, 260}, {0, -300},
                                     {.backdrop = true, .title = false});
  auto* panel = AttachPanel<FishTankEditUI>(frame);
  // Five cells with their padding: 35 + 5 x 120 + 4 x 15 + 35 across, 20 + 120 + 20 high.
  panel->tableview = AddTableView(frame.content, "tableview", {730, 160}, {0, -10});
  return frame.root;
}

}  // namespace ui
