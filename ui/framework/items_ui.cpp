/*
 * Shows a framed panel holding a table view and acts as that table's delegate, supplying the cell
 * template, sizes and counts. BuildItemsUI shows the panel and then calls Reload, which can also
 * be called alone to refresh the grid.
 */
#include "ui/framework/items_ui.h"

#include "platform/screen/node.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/item_ui.h"

FARM_GLOBAL_UI_PANEL(itemsUI, ItemsUI, ui::BuildItemsUITemplate)

namespace ui {

void ItemsUI::BuildItemsUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  Reload(true);
}

void ItemsUI::Reload(bool reset) {
  if (tableview == nullptr) {
    return;
  }
  // The delegate goes in before ReloadData, so the first reload already has one to ask.
  tableview->initWithDelegate(this);
  tableview->ReloadData(reset);
}

std::string ItemsUI::CellUI() {
  return GlobalUI::itemUITemplate();
}

platform::Vec2 ItemsUI::CellSize() {
  return {120, 120};  // the item template's own size
}

platform::Node* BuildItemsUITemplate(platform::Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "ItemsUI", {720, 1000});
  auto* panel = AttachPanel<ItemsUI>(frame);
  panel->tableview = AddTableView(frame.content, "tableview", {700, 880}, {0, -40});
  return frame.root;
}

}  // namespace ui
