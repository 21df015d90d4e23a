#pragma once

#include <string>
#include <vector>

#include "protocol/player_db_data.pb.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

// The news list: one row per item of the news the SDK fetched last (NewsManager), in its order
// (newest first), or a notice when there is none. Main thread only.
class NewsUI : public BaseUI, public ZylTableViewDelegate {
 public:
  std::string newUI;  // the row's template
  ZylTableView* tableView = nullptr;
  platform::Text* noText = nullptr;

  // Opens the list under the resource bar, at its top.
  void BuildNewsUI();
  void Reload(bool reset);
  // The mailbox's receive all and its change handler, which this panel carries too; they hand
  // over to the mailbox and nothing calls them here.
  void GetAttach(bool first, std::vector<protocol::AnyItem> gathered);
  void EmailsChangedHandle();

  int NumberOfCellsInTableView() override;
  int CountEach() override { return 1; }
  std::string CellUI() override { return newUI; }
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {0, 2}; }
  RectOffset Padding() override { return {4, 0, 0, 0}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;
};

platform::Node* BuildNewsUITemplate(platform::Node* parent);

}  // namespace ui
