/*
 * Shows a growing list of text values in a scroll view, giving cell nodes only to values in or
 * near the viewport. cellDatas holds the values with their ids and measured heights, activeCells
 * the cells on show as an unbroken run of ids, and reusableObj the hidden nodes for reuse.
 * AddValue appends, measures and trims; OnScrollRectChanged then recycles and refills both ends,
 * as it also does on scrolling. Cell tops are zero or negative and fall down the list, while the
 * content's y grows as it scrolls down. Init comes before the first value, as it supplies the
 * delegate that fills the cells and the limit.
 */
#include "ui/widgets/zyl_flow_view.h"

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/ui_templates.h"

namespace ui {

using platform::Node;
using platform::Vec2;

void ZylFlowView::Init(ZylFlowViewDelegate* delegate, int maxCells) {
  flowViewDelegate = delegate;
  maxCell = maxCells;
  if (scrollRect != nullptr) {
    scrollRect->onValueChanged = [this](Vec2 normalized) { OnScrollRectChanged(normalized); };
  }
}

// Needs scrollRect to be set; OnScrollRectChanged checks that before it gets here.
float ZylFlowView::ViewportHeight() const {
  const Node* view = scrollRect->viewport != nullptr ? scrollRect->viewport : scrollRect->node();
  return view->rect().height;
}

// A reused node still has its former content and position, which addMessageObject overwrites. Null
// when the template cannot be instantiated.
Node* ZylFlowView::NewCell() {
  Node* view = nullptr;
  if (!reusableObj.empty()) {
    view = reusableObj.back();
    reusableObj.pop_back();
  } else {
    view = platform::UiTemplates::Instantiate(cellTemplate, contentTr);
  }
  if (view != nullptr) {
    view->SetActive(true);
  }
  return view;
}

void ZylFlowView::Recycle(Node* view) {
  view->SetActive(false);
  reusableObj.push_back(view);
}

// For a cell at the bottom pos is its top edge; with isTop it is the bottom edge, since the height
// is known only after the delegate has filled the cell.
Node* ZylFlowView::addMessageObject(int id, const std::string& value, Vec2 pos, bool isTop) {
  Node* view = NewCell();
  if (view == nullptr) {
    platform::EngineLog::Error("聊天格子模板不存在：" + cellTemplate);
    return nullptr;
  }
  // Anchors and pivot at the upper-left corner make the y position the cell's top edge, on which
  // all the position sums here rely.
  view->SetAnchors({0, 1}, {0, 1});
  view->SetPivot({0, 1});
  view->SetAnchoredPosition(pos);
  view->SetScale(1);
  if (flowViewDelegate != nullptr) {
    flowViewDelegate->BuildCell(view, value);
  }
  const float height = view->size().y;
  bool kept = false;
  if (isTop) {
    platform::EngineLog::Log("Chat: height => " + std::to_string(height));
    // Lifts the cell by its own height so that it ends where the next one starts: with pos.y -100
    // and height 40 its top is at -60.
    view->SetAnchoredPosition({pos.x, pos.y + height});
    if (activeCells.empty() || activeCells.front().first == id + 1) {
      activeCells.emplace_front(id, view);
      kept = true;
    }
  } else if (activeCells.empty() || id == activeCells.back().first + 1) {
    activeCells.emplace_back(id, view);
    kept = true;
  }
  // A cell that does not continue the run goes back to the pool, as when a value arrives while the
  // list is scrolled up. It is still returned, so that AddValue can read its height.
  if (!kept) {
    Recycle(view);
  }
  return view;
}

// Closes the gap left by a value dropped at the top: the cells move up and the content shrinks by
// the same height, but never below zero.
void ZylFlowView::MoveAll(float height) {
  for (auto& [id, view] : activeCells) {
    const Vec2 at = view->anchoredPosition();
    view->SetAnchoredPosition({at.x, at.y + height});
  }
  contentTr->SetSize({contentTr->size().x, std::max(0.0f, contentTr->size().y - height)});
}

void ZylFlowView::AddValue(const std::string& value) {
  const int id = ++cellDataId;
  Vec2 pos{};
  if (!activeCells.empty()) {
    const Node* last = activeCells.back().second;
    // The next top is the last cell's bottom edge: a cell at -100 with height 40 puts it at -140.
    pos = {0, last->anchoredPosition().y - last->size().y};
  }
  Node* view = addMessageObject(id, value, pos, false);
  const float height = view != nullptr ? view->size().y : 0;
  contentTr->SetSize({contentTr->size().x, contentTr->size().y + height});
  cellDatas.push_back({id, value, height});
  while (static_cast<int>(cellDatas.size()) > maxCell) {
    // A copy, because erase invalidates references into the vector and the height and ID are
    // needed after it.
    const ZylFlowCellData oldest = cellDatas.front();
    cellDatas.erase(cellDatas.begin());
    MoveAll(oldest.height);
    auto it = std::find_if(activeCells.begin(), activeCells.end(),
                           [&oldest](const auto& cell) { return cell.first == oldest.ID; });
    if (it != activeCells.end()) {
      Recycle(it->second);
      activeCells.erase(it);
    }
  }
  if (autoScrollToBottom && scrollRect != nullptr) {
    scrollRect->SetNormalizedPosition({0, 0});
  }
  // Called directly so that room freed by trimming is filled without waiting for a scroll event.
  // It also updates autoScrollToBottom.
  OnScrollRectChanged(scrollRect != nullptr ? scrollRect->normalizedPosition() : Vec2{});
}

// The pointer leads into cellDatas and holds only until that vector changes.
const ZylFlowCellData* ZylFlowView::DataWithId(int id) const {
  auto it = std::find_if(cellDatas.begin(), cellDatas.end(),
                         [id](const ZylFlowCellData& d) { return d.ID == id; });
  return it == cellDatas.end() ? nullptr : &*it;
}

// Adds up the heights of the values before id: after heights 40 and 60 the third value's top is
// -100. An unknown id gives the bottom of the whole list.
float ZylFlowView::TopOfData(int id) const {
  float y = 0;
  for (const ZylFlowCellData& d : cellDatas) {
    if (d.ID == id) {
      break;
    }
    y -= d.height;
  }
  return y;
}

bool ZylFlowView::OutOfView(const Node* cell) const {
  const float contentY = contentTr->anchoredPosition().y;
  const float y = cell->anchoredPosition().y;
  // The first test finds cells wholly above the viewport, the second those wholly below. With the
  // content at 200, a cell at -100 with height 50 ends at 150 and is out.
  return cell->size().y - y < contentY || contentY + ViewportHeight() < -y;
}

void ZylFlowView::OnScrollRectChanged(Vec2 normalized) {
  if (contentTr == nullptr || scrollRect == nullptr) {
    return;
  }
  // Zero is the bottom end. Once the reader has scrolled up, new values no longer pull the view
  // down.
  autoScrollToBottom = normalized.y <= 0.000001f;
  // At most one cell is recycled at each end per call, and one is always left here, because the
  // loops below take the next id and position from it.
  if (activeCells.size() > 1 && OutOfView(activeCells.back().second)) {
    Recycle(activeCells.back().second);
    activeCells.pop_back();
  }
  if (activeCells.size() > 1 && OutOfView(activeCells.front().second)) {
    Recycle(activeCells.front().second);
    activeCells.pop_front();
  }
  const float contentY = contentTr->anchoredPosition().y;
  const float viewHeight = ViewportHeight();
  auto spaceBelow = [&] {
    if (activeCells.empty()) {
      return true;
    }
    const Node* last = activeCells.back().second;
    // With the content at 200 and a viewport of 500, a last cell at -600 with height 50 ends at
    // 650, above the viewport's lower edge at 700, so another fits.
    return last->size().y - last->anchoredPosition().y < contentY + viewHeight;
  };
  while (spaceBelow() && !cellDatas.empty()) {
    // The newest value is already on show, so there is nothing more to add below.
    if (!activeCells.empty() && activeCells.back().first == cellDataId) {
      break;
    }
    const int id = (activeCells.empty() ? 0 : activeCells.back().first) + 1;
    const ZylFlowCellData* data = DataWithId(id);
    if (data == nullptr) {
      break;
    }
    platform::EngineLog::Log("Chat: add bottom => " + data->value);
    Vec2 pos{0, TopOfData(id)};
    if (!activeCells.empty()) {
      const Node* last = activeCells.back().second;
      pos = {0, last->anchoredPosition().y - last->size().y};
    }
    if (addMessageObject(id, data->value, pos, false) == nullptr) {
      break;
    }
  }
  auto spaceAbove = [&] {
    return activeCells.empty() || contentY < -activeCells.front().second->anchoredPosition().y;
  };
  while (spaceAbove() && !cellDatas.empty()) {
    if (!activeCells.empty() && activeCells.front().first == cellDatas.front().ID) {
      break;
    }
    const int id = (activeCells.empty() ? 2 : activeCells.front().first) - 1;
    const ZylFlowCellData* data = DataWithId(id);
    if (data == nullptr) {
      break;
    }
    platform::EngineLog::Log("Chat: add top => " + data->value + " MsgId:" + std::to_string(id) +
                             ", " + std::to_string(data->ID));
    // The bottom edge for the new cell: the first active cell's top or, with none active, the
    // value's own top less its stored height.
    const Vec2 pos{0, activeCells.empty() ? TopOfData(id) - data->height
                                          : activeCells.front().second->anchoredPosition().y};
    if (addMessageObject(id, data->value, pos, true) == nullptr) {
      break;
    }
  }
}

void ZylFlowView::Reload(
    const std::function<std::optional<std::string>(const std::string&)>& filter) {
  for (auto& [id, view] : activeCells) {
    Recycle(view);
  }
  activeCells.clear();
  std::vector<ZylFlowCellData> old;
  // The values are moved out first because AddValue appends to cellDatas during the loop. Passing
  // through it, each kept value is measured again and the limit applied afresh; the filter may
  // alter a value, or drop it by returning nothing.
  old.swap(cellDatas);
  contentTr->SetSize({contentTr->size().x, 0});
  contentTr->SetAnchoredPosition({contentTr->anchoredPosition().x, 0});
  autoScrollToBottom = true;
  for (const ZylFlowCellData& data : old) {
    if (!filter) {
      AddValue(data.value);
    } else if (auto kept = filter(data.value)) {
      AddValue(*kept);
    }
  }
}

void ZylFlowView::OnDestroy() {
  platform::EngineLog::Log("ZylFlowView::Destroy");
  // Only the pointers are dropped here; the cell nodes were created under contentTr and are not
  // destroyed by this code.
  cellDatas.clear();
  activeCells.clear();
  reusableObj.clear();
  cellDataId = 0;
  autoScrollToBottom = true;
}

}  // namespace ui
