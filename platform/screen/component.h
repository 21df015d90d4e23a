#pragma once

#include "platform/core/application.h"
#include "platform/screen/geometry.h"

namespace platform {

class Node;

// One pointer event as handlers see it. Positions are canvas units (centred, y up); the screen
// position is in window pixels from the lower-left corner, as the screens' own conversion
// expects.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;  // since the previous event of this press
  Vec2 screenPosition;
  bool dragging = false;
};

// The pointer events a component takes: a mask of these bits from HandledPointerEvents.
enum PointerEventKind : unsigned {
  kPointerDown = 1,
  kPointerUp = 2,
  kPointerClick = 4,
  kBeginDrag = 8,
  kDrag = 16,
  kEndDrag = 32,
};

// Behaviour attached to a UI node. Start runs once, before the first Update, in the first frame
// the node is active in the hierarchy; Update runs once per frame while the node is active and
// the component enabled. OnDestroy runs when the node's deferred destroy happens. Main thread.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool started() const { return started_; }

  virtual void Start() {}
  virtual void Update(const FrameTime& /*time*/) {}
  virtual void OnDestroy() {}

  // Pointer events reach the first component, from the node under the pointer up through its
  // parents, whose mask has the event's bit.
  virtual unsigned HandledPointerEvents() const { return 0; }
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}
  virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  virtual void OnEndDrag(const PointerEvent& /*e*/) {}

 protected:
  Component() = default;

 private:
  friend class Node;
  friend class UiTree;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
};

}  // namespace platform
