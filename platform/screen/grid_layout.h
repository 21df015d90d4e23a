#pragma once

#include "platform/screen/ui_tree.h"

namespace platform {

// Places the active children in cells of one size, row by row from the upper-left corner of the
// node (inside the padding), with spacing between cells. Hidden children take no cell. The
// number of columns comes from the constraint, or from the node's width when flexible.
class GridLayout : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };

  Vec2 cellSize{100, 100};
  Vec2 spacing{};
  Padding padding;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 1;

  void ApplyLayout() override;
};

}  // namespace platform
