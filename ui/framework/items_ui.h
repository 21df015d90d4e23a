#pragma once

#include <string>

#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
}

namespace ui {

// An item grid panel, five a row; it shows no items yet.
class ItemsUI : public BaseUI, public ZylTableViewDelegate {
 public:
  ZylTableView* tableview = nullptr;

  // Shows the panel under the resource bar and reloads the grid from its top.
  void BuildItemsUI();
  void Reload(bool reset);

  int NumberOfCellsInTableView() override { return 0; }
  int CountEach() override { return 5; }
  std::string CellUI() override;
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {15, 15}; }
  RectOffset Padding() override { return {35, 35, 20, 20}; }
  void BuildTableViewCell(platform::Node* /*cell*/, int /*index*/) override {}
};

platform::Node* BuildItemsUITemplate(platform::Node* parent);

}  // namespace ui
