#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/screen/geometry.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
}

namespace ui {

class OfflineListCell;
class TextBT;

// One row of the offline-income report: a fruit type, the fruits picked while the game was
// closed and the gold they earned (64 bits: a long absence on a rich farm adds up).
struct OfflineListData {
  int32_t fruitType = 0;
  int64_t count = 0;
  int64_t gold = 0;
};

// The offline-income report: what the trees yielded while the game was closed, per fruit type
// (common types first, then the special ones, each ascending) with the total below. Opened by the
// home screen when an offline-income reply reports fruits. Main thread only.
class OfflineListUI : public BaseUI, public ZylTableViewDelegate {
 public:
  ZylTableView* tableview = nullptr;
  std::string offlineListCell;  // the row template
  TextBT* readBT = nullptr;
  OfflineListCell* totalCell = nullptr;
  std::vector<OfflineListData> dataList;
  int64_t goldAll = 0;

  void Start() override;
  // fruitsNum: fruits picked per fruit type.
  void BuildOfflineListUI(const std::map<int32_t, int64_t>& fruitsNum);
  // A fruit type without a planted tree has no price and is left out (logged).
  void Reload(const std::map<int32_t, int64_t>& fruitsNum, bool reset);

  int NumberOfCellsInTableView() override { return static_cast<int>(dataList.size()); }
  int CountEach() override { return 1; }
  std::string CellUI() override { return offlineListCell; }
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {2, 0}; }
  RectOffset Padding() override { return {10, 10, 10, 10}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;
};

platform::Node* BuildOfflineListUITemplate(platform::Node* parent);

}  // namespace ui
