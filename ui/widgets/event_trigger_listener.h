#pragma once

#include <functional>

#include "platform/screen/component.h"

namespace platform {
class Node;
}

namespace ui {

// Forwards the pointer events of any view to one handler per slot; assigning a slot replaces
// its handler, an empty slot ignores its event (which then passes on to the parents).
class EventTriggerListener : public platform::Component {
 public:
  using PointerDelegate = std::function<void(platform::Node* view, const platform::PointerEvent&)>;
  using VoidDelegate = std::function<void(platform::Node* view)>;

  PointerDelegate onClick;
  PointerDelegate onDown;
  PointerDelegate onUp;
  PointerDelegate onDrag;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onSelect;
  VoidDelegate onUpdateSelect;

  // The view's listener, added when it has none.
  static EventTriggerListener* Get(platform::Node* view);

  unsigned HandledPointerEvents() const override;
  void OnPointerClick(const platform::PointerEvent& e) override { Run(onClick, e); }
  void OnPointerDown(const platform::PointerEvent& e) override { Run(onDown, e); }
  void OnPointerUp(const platform::PointerEvent& e) override { Run(onUp, e); }
  void OnDrag(const platform::PointerEvent& e) override { Run(onDrag, e); }
  void OnPointerEnter() { Run(onEnter); }
  void OnPointerExit() { Run(onExit); }
  void OnSelect() { Run(onSelect); }
  void OnUpdateSelected() { Run(onUpdateSelect); }

 private:
  void Run(const PointerDelegate& handler, const platform::PointerEvent& e);
  void Run(const VoidDelegate& handler);
};

}  // namespace ui
