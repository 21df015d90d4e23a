#pragma once

#include <set>
#include <string>

#include "platform/screen/geometry.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace protocol {
class StoreItem;
}

namespace ui {

// The shop: the offers of the common store, three a row in the store's own order, with the
// countdown to their next refresh. Until a refresh time is known (the home screen asks for the
// store data and calls UpdateWithRefrashTime once it is in), the panel's body stays hidden under
// the busy overlay. A purchase sends the offer's position, rebuilds that offer's cell with its
// new count and shows what it granted in the reward popup; an offer whose purchase is under way
// sends nothing more until its reply. Main thread only.
class ShopsUI : public BaseUI, public ZylTableViewDelegate {
 public:
  ZylTableView* tableview = nullptr;
  std::string shopCell;  // the offer's template
  platform::Text* refreshText = nullptr;
  float duration = 0;  // since the countdown was last written

  static constexpr const char* kRefreshLabel = "商店刷新时间";

  // Shows the panel under the resource bar, then the list when the refresh time is known.
  void BuildShopsUI();
  // The store data arrived (type: the store refreshed); only while the panel is shown.
  void UpdateWithRefrashTime(int type) override;
  void Reload(bool reset);
  void UpdateRefreshText();
  // Builds the offer's cell again when it has a view.
  void UpdateItem(const protocol::StoreItem& item, int index);
  void Update(const platform::FrameTime& time) override;

  int NumberOfCellsInTableView() override;
  int CountEach() override { return 3; }
  std::string CellUI() override { return shopCell; }
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {12, 20}; }
  RectOffset Padding() override { return {13, 13, 120, 0}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;

 private:
  void Buy(int index);
  std::set<int> buying_;  // positions whose purchase waits for its reply
};

platform::Node* BuildShopsUITemplate(platform::Node* parent);

}  // namespace ui
