/*
 * Attaches a listener to a view on demand and runs whichever handlers are set when events arrive.
 */
#include "ui/widgets/event_trigger_listener.h"

#include "platform/screen/node.h"

namespace ui {

EventTriggerListener* EventTriggerListener::Get(platform::Node* view) {
  if (auto* listener = view->GetComponent<EventTriggerListener>()) {
    return listener;
  }
  return view->AddComponent<EventTriggerListener>();
}

// Computed from the slots as they are now, so setting or clearing one changes the answer. The
// enter, exit and select slots have no bit here.
unsigned EventTriggerListener::HandledPointerEvents() const {
  unsigned mask = 0;
  mask |= onClick ? platform::kPointerClick : 0u;
  mask |= onDown ? platform::kPointerDown : 0u;
  mask |= onUp ? platform::kPointerUp : 0u;
  // A drag taker takes the whole drag.
  mask |= onDrag ? platform::kBeginDrag | platform::kDrag | platform::kEndDrag : 0u;
  return mask;
}

void EventTriggerListener::Run(const PointerDelegate& handler, const platform::PointerEvent& e) {
  if (handler) {
    PointerDelegate copy = handler;  // the handler may replace itself
    copy(node(), e);
  }
}

void EventTriggerListener::Run(const VoidDelegate& handler) {
  if (handler) {
    // Copied so that assigning the slot during the call does not destroy the running function.
    VoidDelegate copy = handler;
    copy(node());
  }
}

}  // namespace ui
