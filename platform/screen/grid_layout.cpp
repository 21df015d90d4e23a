#include "platform/screen/grid_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

void GridLayout::ApplyLayout() {
  Node* self = node();
  std::vector<Node*> cells;
  for (int i = 0; i < self->childCount(); ++i) {
    Node* c = self->child(i);
    if (c->activeSelf() && !c->destroyPending()) {
      cells.push_back(c);
    }
  }
  if (cells.empty()) {
    return;
  }
  const int count = static_cast<int>(cells.size());
  const int limit = std::max(1, constraintCount);
  int columns = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = limit;
      break;
    case Constraint::FixedRowCount:
      columns = (count + limit - 1) / limit;
      break;
    case Constraint::Flexible: {
      const float inner = self->size().x - padding.left - padding.right + spacing.x;
      const float step = cellSize.x + spacing.x;
      columns = step > 0 ? std::max(1, static_cast<int>(std::floor(inner / step + 0.001f))) : 1;
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    Node* c = cells[static_cast<size_t>(i)];
    const int col = i % columns;
    const int row = i / columns;
    c->SetAnchors({0, 1}, {0, 1});
    c->SetSizeDelta(cellSize);
    const Vec2 pivot = c->pivot();
    const float x = padding.left + static_cast<float>(col) * (cellSize.x + spacing.x);
    const float y = padding.top + static_cast<float>(row) * (cellSize.y + spacing.y);
    c->SetAnchoredPosition({x + pivot.x * cellSize.x, -(y + (1 - pivot.y) * cellSize.y)});
  }
}

}  // namespace platform
