/*
 * Copies the book's rows into fishBookList and lets a table view show them through the delegate
 * methods. BuildFishBookUI fills the list before Reload, because the row count and the cells are
 * both read from it.
 */
#include "ui/beach/fish_book_ui.h"

#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_string.h"
#include "ui/beach/fish_book_cell.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"

FARM_GLOBAL_UI_PANEL(fishBookUI, FishBookUI, ui::BuildFishBookUITemplate)

namespace ui {

void FishBookUI::BuildFishBookUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("UIFishBook"));
  }
  // Without the clear a second opening would append the creatures again.
  fishBookList.clear();
  for (int32_t type = game::kFishTypeFirst; type <= game::kFishTypeLast; ++type) {
    fishBookList.push_back(game::FishBook::RowOf(type));
  }
  Reload(true);
}

void FishBookUI::Reload(bool reset) {
  if (tableview == nullptr) {
    return;
  }
  tableview->initWithDelegate(this);
  tableview->ReloadData(reset);
}

std::string FishBookUI::CellUI() {
  return FishBookCell::kTemplate;
}

platform::Vec2 FishBookUI::CellSize() {
  return {FishBookCell::kWidth, FishBookCell::kHeight};
}

void FishBookUI::BuildTableViewCell(platform::Node* cell, int index) {
  // An index outside the list leaves the cell untouched instead of reading past the rows.
  if (index < 0 || index >= NumberOfCellsInTableView()) {
    return;
  }
  if (auto* view = cell->GetComponent<FishBookCell>()) {
    view->BuildFishBookCell(fishBookList[static_cast<size_t>(index)]);
  }
}

platform::Node* BuildFishBookUITemplate(platform::Node* parent) {
  // The table gets its cells by the path CellUI returns, so that template is registered before the
  // table exists.
  FishBookCell::RegisterTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "FishBookUI", {720, 1080}, {0, -40});
  auto* panel = AttachPanel<FishBookUI>(frame);
  panel->tableview =
      AddTableView(frame.content, "tableview", {FishBookCell::kWidth, 960}, {0, -30});
  return frame.root;
}

}  // namespace ui
