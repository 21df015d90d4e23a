#pragma once

#include <memory>

#include "platform/core/application.h"
#include "platform/screen/draw_target.h"
#include "platform/screen/node.h"
#include "platform/screen/pointer_router.h"

namespace platform {

// Arranges children (grid layouts and the like); the tree runs every active one before drawing
// and before pointer events are routed.
class LayoutGroup : public Component {
 public:
  virtual void ApplyLayout() = 0;
};

// A UI tree under one root canvas, centred on (0, 0), whose size is the screen's size in UI
// units. Runs the components' Start and Update, the layout, drawing in sibling order (the last
// child on top) and hit tests in the reverse order. Driven by the frame loop through Stage, or
// directly in tests. Main thread only.
class UiTree {
 public:
  explicit UiTree(Vec2 canvasSize);
  ~UiTree();
  UiTree(const UiTree&) = delete;
  UiTree& operator=(const UiTree&) = delete;

  Node* canvas() const { return canvas_.get(); }
  Vec2 canvasSize() const { return canvas_->sizeDelta(); }
  void SetCanvasSize(Vec2 size) { canvas_->SetSizeDelta(size); }

  // Start (first time) and Update of every enabled component on an active node, parents
  // before children, in sibling order. Nodes added during the walk wait for the next frame.
  void Update(const FrameTime& time);
  void Layout();
  void Draw(DrawTarget& target);
  // The topmost active node with a raycast-target graphic under the canvas point, respecting
  // masks; nullptr when none.
  Node* HitTest(Vec2 canvasPoint) const;

  PointerRouter& pointers() { return *pointers_; }

 private:
  std::shared_ptr<Node> canvas_;
  std::unique_ptr<PointerRouter> pointers_;
};

}  // namespace platform
