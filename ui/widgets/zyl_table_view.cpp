/*
 * Shows a long list or grid through a small set of views, placing each cell by arithmetic on its
 * index. initWithDelegate has to come first, then ReloadData, which takes the count, sizes the
 * content and builds what is visible. After that, scrolling reaches CheckBorder through
 * onValueChanged, while ScrollToCellWithIndex moves the content itself and checks every index.
 * Both end in CheckIndex, which compares a cell's slot with the content's offset and moves views
 * between cellsActive and cellsPool.
 */
#include "ui/widgets/zyl_table_view.h"

#include "platform/core/engine_log.h"
#include "platform/screen/graphic.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/ui_templates.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Node;
using platform::Vec2;

void ZylTableView::initWithDelegate(ZylTableViewDelegate* del) {
  if (tableViewDelegate != nullptr) {
    return;
  }
  tableViewDelegate = del;
  onValueChanged = [this](Vec2 normalized) { OnValueChange(normalized); };
}

float ZylTableView::ViewportHeight() const {
  return (viewport != nullptr ? viewport : node())->rect().height;
}

Vec2 ZylTableView::CellSize() {
  return tableViewDelegate != nullptr ? tableViewDelegate->CellSize() : Vec2{};
}

// Needs a delegate, which callers ensure. With 3 cells per row, cells of 100 by 80, gaps of 10,
// top padding 5 and no left padding, index 7 is row 2, column 1: bottom 265, top 185, centre (160,
// -225). The centre's y is negative because the content extends downwards from its top.
ZylTableView::Slot ZylTableView::SlotOf(int index) {
  const int each = tableViewDelegate->CountEach();
  const Vec2 cell = tableViewDelegate->CellSize();
  const Vec2 gap = tableViewDelegate->CellSpacing();
  const RectOffset pad = tableViewDelegate->Padding();
  const int row = each == 0 ? 0 : index / each;
  const int column = each == 0 ? index : index % each;
  Slot slot;
  slot.bottom = cell.y * static_cast<float>(row + 1) + static_cast<float>(pad.top) +
                gap.y * static_cast<float>(row);
  slot.top = slot.bottom - cell.y;
  slot.centre = {(static_cast<float>(column) + 0.5f) * cell.x + static_cast<float>(pad.left) +
                     gap.x * static_cast<float>(column),
                 -(slot.top + cell.y / 2)};
  return slot;
}

void ZylTableView::ReloadData(bool isReset) {
  if (tableViewDelegate == nullptr || content == nullptr) {
    platform::EngineLog::Error("列表没有数据源");
    return;
  }
  countAll = tableViewDelegate->NumberOfCellsInTableView();
  // Pooling the views first makes CheckIndex see each visible cell as inactive, so it is filled
  // again with the current data.
  HideCells();
  // The offset is reset before the checks below, since CheckIndex reads it to decide what is
  // visible.
  if (isReset) {
    content->SetAnchoredPosition({content->anchoredPosition().x, 0});
  }
  UpdateContent();
  for (int i = 0; i < countAll; ++i) {
    CheckIndex(i);
  }
}

void ZylTableView::UpdateContent() {
  const int each = tableViewDelegate->CountEach();
  const Vec2 cell = tableViewDelegate->CellSize();
  const Vec2 gap = tableViewDelegate->CellSpacing();
  const RectOffset pad = tableViewDelegate->Padding();
  // The row of the last cell, which is also the number of gaps between rows: 7 cells at 3 per row
  // give 2, so three rows and two gaps.
  const int q = each == 0 ? 0 : (countAll - 1) / each;
  const float height = cell.y * static_cast<float>(q + 1) + gap.y * static_cast<float>(q) +
                       static_cast<float>(pad.bottom) + static_cast<float>(pad.top);
  content->SetSize({content->size().x, height});
}

void ZylTableView::HideCells() {
  for (auto& [index, view] : cellsActive) {
    view->SetActive(false);
    cellsPool.push_back(view);
  }
  cellsActive.clear();
}

void ZylTableView::HideCellWithIndex(int index, bool autoRemove) {
  auto it = cellsActive.find(index);
  if (it == cellsActive.end()) {
    return;
  }
  it->second->SetActive(false);
  cellsPool.push_back(it->second);
  if (autoRemove) {
    cellsActive.erase(it);
  }
}

void ZylTableView::BuildCellWithIndex(int index) {
  Node* view = nullptr;
  // The view hidden longest ago is reused first; a new one is made only when the pool is empty.
  if (!cellsPool.empty()) {
    view = cellsPool.front();
    cellsPool.erase(cellsPool.begin());
  } else {
    view = platform::UiTemplates::Instantiate(tableViewDelegate->CellUI(), content);
    if (view == nullptr) {
      platform::EngineLog::Error("列表格子模板不存在：" + tableViewDelegate->CellUI());
      return;
    }
  }
  view->SetSize(tableViewDelegate->CellSize());
  view->SetActive(true);
  // Registered before the delegate fills it, so CellWithIndex already finds the view during that
  // call.
  cellsActive[index] = view;
  tableViewDelegate->BuildTableViewCell(view, index);
}

bool ZylTableView::CheckIndex(int index) {
  const Slot slot = SlotOf(index);
  const float y = content->anchoredPosition().y;
  // The bounds are inclusive, so a cell that only touches an edge counts as visible. At offset 200
  // with a viewport of 300, slots reaching into 200 to 500 are shown.
  const bool visible = slot.top <= y + ViewportHeight() && slot.bottom >= y;
  const bool active = cellsActive.contains(index);
  if (!visible) {
    if (active) {
      HideCellWithIndex(index, true);
    }
    return false;
  }
  if (!active) {
    BuildCellWithIndex(index);
  }
  // Looked up again because BuildCellWithIndex adds no entry when the template can't be
  // instantiated; the cell then counts as not shown.
  auto it = cellsActive.find(index);
  if (it == cellsActive.end()) {
    return false;
  }
  Node* view = it->second;
  view->SetScale(1);
  view->SetAnchors({0, 1}, {0, 1});
  view->SetAnchoredPosition(slot.centre);
  return true;
}

void ZylTableView::CheckBorder() {
  if (cellsActive.empty()) {
    CheckAll();
    return;
  }
  // Both ends are read before any check, as CheckIndex can erase or add entries in the map.
  const int first = cellsActive.begin()->first;
  const int last = cellsActive.rbegin()->first;
  // The loops have empty bodies because CheckIndex does the work. A visible end is extended
  // outwards until a cell is out of view; a hidden end is trimmed inwards until one is visible.
  if (CheckIndex(first)) {
    for (int i = first - 1; i >= 0 && CheckIndex(i); --i) {
    }
  } else {
    for (int i = first + 1; i < countAll && !CheckIndex(i); ++i) {
    }
  }
  if (CheckIndex(last)) {
    for (int i = last + 1; i < countAll && CheckIndex(i); ++i) {
    }
  } else {
    for (int i = last - 1; i >= 0 && !CheckIndex(i); --i) {
    }
  }
}

void ZylTableView::CheckAll() {
  for (int i = 0; i < countAll; ++i) {
    CheckIndex(i);
  }
}

void ZylTableView::OnValueChange(Vec2 /*normalized*/) {
  if (tableViewDelegate != nullptr && content != nullptr) {
    CheckBorder();
  }
}

Node* ZylTableView::CellWithIndex(int index) const {
  auto it = cellsActive.find(index);
  return it == cellsActive.end() ? nullptr : it->second;
}

void ZylTableView::ScrollToCellWithIndex(int index) {
  if (tableViewDelegate == nullptr || index < 0 ||
      index >= tableViewDelegate->NumberOfCellsInTableView()) {
    return;
  }
  const float h = node()->rect().height;
  const float c = content->size().y;
  const int each = tableViewDelegate->CountEach();
  const int row = each == 0 ? 0 : index / each;
  const Vec2 cell = tableViewDelegate->CellSize();
  const float centre = (static_cast<float>(row) + 0.5f) * cell.y +
                       static_cast<float>(tableViewDelegate->Padding().top) +
                       tableViewDelegate->CellSpacing().y * static_cast<float>(row);
  const float half = h / 2;
  // Centres the cell, then holds the offset within the list. With h = 300 and c = 1000, a centre
  // at 550 gives 400, one at 100 gives 0, and one at 900 gives 700.
  float offset = centre - half;
  if (h >= c || centre <= half) {
    offset = 0;
  } else if (half >= c - centre) {
    offset = c - h;
  }
  content->SetAnchoredPosition({content->anchoredPosition().x, offset});
  // A jump can land far from the active cells, so every index is checked, not just the borders.
  CheckAll();
}

void ZylTableView::OnBeginDrag(const platform::PointerEvent& e) {
  if (!isAnimating) {
    ScrollView::OnBeginDrag(e);
  }
}

void ZylTableView::OnDrag(const platform::PointerEvent& e) {
  if (!isAnimating) {
    ScrollView::OnDrag(e);
  }
}

void ZylTableView::OnEndDrag(const platform::PointerEvent& e) {
  if (!isAnimating) {
    ScrollView::OnEndDrag(e);
  }
}

ZylTableView* AddTableView(Node* parent, const char* name, Vec2 size, Vec2 position) {
  Node* root = AddNode(parent, name, size, position);
  // Drags anywhere in the list reach it, and the cells are clipped to it.
  auto* catcher = root->AddComponent<platform::Image>();
  catcher->SetColor({0, 0, 0, 0});
  root->AddComponent<platform::Mask>();
  Node* list = root->AddChild("content");
  // Stretched across the root's width; with the pivot at the top, the height set by UpdateContent
  // grows downwards and an anchored y of 0 shows the first row.
  list->SetAnchors({0, 1}, {1, 1});
  list->SetPivot({0.5f, 1});
  list->SetSizeDelta({0, 0});
  list->SetAnchoredPosition({0, 0});
  auto* table = root->AddComponent<ZylTableView>();
  table->content = list;
  table->movement = platform::ScrollView::Movement::Elastic;
  return table;
}

}  // namespace ui
