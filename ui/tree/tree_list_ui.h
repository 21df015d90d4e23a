#pragma once

#include <string>
#include <vector>

#include "platform/screen/geometry.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
}

namespace protocol {
class PlantingTree;
}

namespace ui {

class TextBT;

// Every planted tree, three a row: common fruit types first, then the special ones, each in
// ascending order. A touch on a tree turns the home screen to its plot and closes the list; one
// button starts automatic harvest on every tree that has it. Main thread only.
class TreeListUI : public BaseUI, public ZylTableViewDelegate {
 public:
  ZylTableView* tableview = nullptr;
  std::string treeListCell;  // the cell template
  TextBT* autoBT = nullptr;
  std::vector<protocol::PlantingTree*> dataList;  // rebuilt at each reload

  void Start() override;
  void BuildTreeListUI();
  void Reload(bool reset);

  int NumberOfCellsInTableView() override { return static_cast<int>(dataList.size()); }
  int CountEach() override { return 3; }
  std::string CellUI() override { return treeListCell; }
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {10, 20}; }
  RectOffset Padding() override { return {15, 15, 15, 15}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;
};

platform::Node* BuildTreeListUITemplate(platform::Node* parent);

}  // namespace ui
