#pragma once

#include <string>

#include "game/beach/fish_type.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
}

namespace ui {

// The item editor of a fish tank: one line of five cells of the shared item view, left empty.
class FishTankEditUI : public BaseUI, public ZylTableViewDelegate {
 public:
  ZylTableView* tableview = nullptr;
  game::FishType fishType = game::FishType::FishNone;

  // Shows the panel under the resource bar for the tank of the type, its line reloaded.
  void BuildFishTankEditUI(game::FishType type);
  void Reload(bool reset);

  int NumberOfCellsInTableView() override { return 5; }
  int CountEach() override { return 5; }
  std::string CellUI() override;
  platform::Vec2 CellSize() override { return {120, 120}; }
  platform::Vec2 CellSpacing() override { return {15, 15}; }
  RectOffset Padding() override { return {35, 35, 20, 20}; }
  void BuildTableViewCell(platform::Node* /*cell*/, int /*index*/) override {}
};

platform::Node* BuildFishTankEditUITemplate(platform::Node* parent);

}  // namespace ui
