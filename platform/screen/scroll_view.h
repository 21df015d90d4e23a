#pragma once

#include <functional>

#include "platform/screen/node.h"

namespace platform {

// A scroll view: dragging moves the content node inside the viewport (by default the view's own
// node) along the enabled axes, kept so that the content covers the viewport (a content smaller
// than the viewport stays at its top left): clamped hard, or elastic, where a drag past an edge
// stretches less and less and the content springs back after release. After release it glides
// on and slows down. Every
// change of the content's position reports the normalized position (0 to 1 on each axis, 0 at
// the left and at the bottom) to onValueChanged. The drag hooks are virtual so that a list can
// add its own rules and call these.
class ScrollView : public Component {
 public:
  Node* content = nullptr;
  Node* viewport = nullptr;
  bool horizontal = false;
  bool vertical = true;
  enum class Movement { Clamped, Elastic };
  Movement movement = Movement::Elastic;
  float elasticity = 0.1f;  // seconds the spring back takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  std::function<void(Vec2 normalized)> onValueChanged;

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  unsigned HandledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void Start() override;
  void Update(const FrameTime& time) override;

 private:
  Node* View() const { return viewport != nullptr ? viewport : node(); }
  // The content's offset that brings it back inside the bounds (zero when inside).
  Vec2 ClampOffset() const;
  void ReportIfMoved();

  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 velocity_;
  Vec2 lastPosition_{1e30f, 1e30f};
  Vec2 dragDelta_;
};

}  // namespace platform
