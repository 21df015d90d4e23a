#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Node;
class ScrollView;
}  // namespace platform

namespace ui {

// Fills one cell of a flow view with its value.
class ZylFlowViewDelegate {
 public:
  virtual ~ZylFlowViewDelegate() = default;
  // The view's height after the call is the cell's height.
  virtual void BuildCell(platform::Node* cell, const std::string& value) = 0;
};

struct ZylFlowCellData {
  int ID = 0;
  std::string value;
  float height = 0;
};

// A chat-like list of cells of varying height that keeps at most maxCell values: views only
// for the cells in view (pooled when they leave it), new values added at the bottom and
// followed there while the list is scrolled to its end. Its parts are set by its template.
// Main thread only; the data source must outlive the view.
class ZylFlowView : public platform::Component {
 public:
  platform::ScrollView* scrollRect = nullptr;
  platform::Node* contentTr = nullptr;  // anchored at the top
  std::string cellTemplate;

  ZylFlowViewDelegate* flowViewDelegate = nullptr;
  std::vector<ZylFlowCellData> cellDatas;
  std::deque<std::pair<int, platform::Node*>> activeCells;  // in display order
  int cellDataId = 0;
  std::vector<platform::Node*> reusableObj;
  int maxCell = 200;
  bool autoScrollToBottom = true;

  void Init(ZylFlowViewDelegate* delegate, int maxCells);
  // Stops (true) or resumes following new values at the bottom.
  void Lock(bool loc) { autoScrollToBottom = !loc; }
  void AddValue(const std::string& value);
  // Takes every value out and adds them again, or the filter's result for each (none skips it).
  void Reload(const std::function<std::optional<std::string>(const std::string&)>& filter = {});
  void OnScrollRectChanged(platform::Vec2 normalized);
  void OnDestroy() override;

 private:
  platform::Node* addMessageObject(int id, const std::string& value, platform::Vec2 pos,
                                   bool isTop);
  platform::Node* NewCell();
  void Recycle(platform::Node* view);
  void MoveAll(float height);
  const ZylFlowCellData* DataWithId(int id) const;
  float TopOfData(int id) const;  // the data's y in the content (0 or below)
  float ViewportHeight() const;
  bool OutOfView(const platform::Node* cell) const;
};

}  // namespace ui
