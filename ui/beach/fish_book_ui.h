#pragma once

#include <string>
#include <vector>

#include "game/beach/fish_book.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
}

namespace ui {

// The fish book: a row for each of the six creatures (FishBookCell), one a line, from the
// player state's book (game::FishBook). A creature the book has no row of shows as not caught.
class FishBookUI : public BaseUI, public ZylTableViewDelegate {
 public:
  ZylTableView* tableview = nullptr;
  std::vector<game::FishBookData> fishBookList;  // the rows shown, creature 1 first

  // Shows the panel under the resource bar with the book's rows, from the top.
  void BuildFishBookUI();
  void Reload(bool reset);

  int NumberOfCellsInTableView() override { return static_cast<int>(fishBookList.size()); }
  int CountEach() override { return 1; }
  std::string CellUI() override;
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {0, 5}; }
  RectOffset Padding() override { return {0, 0, 5, 5}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;
};

platform::Node* BuildFishBookUITemplate(platform::Node* parent);

}  // namespace ui
