#include "platform/screen/pointer_router.h"

#include "platform/screen/ui_tree.h"

namespace platform {

Component* PointerRouter::Taker(Node* from, unsigned kind, NodeRef* nodeOut) {
  for (Node* n = from; n != nullptr; n = n->parent()) {
    for (const auto& c : n->components()) {
      if (c->enabled() && (c->HandledPointerEvents() & kind) != 0) {
        *nodeOut = n->ref();
        return c.get();
      }
    }
  }
  *nodeOut = NodeRef();
  return nullptr;
}

bool PointerRouter::IsPressing(const Component* component) const {
  for (const auto& [id, press] : presses_) {
    if (press.downTaker == component && press.downNode.Alive()) {
      return true;
    }
  }
  return false;
}

void PointerRouter::Down(int pointerId, Vec2 position, Vec2 screenPosition) {
  if (presses_.count(pointerId) != 0) {
    Up(pointerId, position, screenPosition);
  }
  tree_->Layout();
  Press press;
  press.event.pointerId = pointerId;
  press.event.position = position;
  press.event.pressPosition = position;
  press.event.screenPosition = screenPosition;
  Node* hit = tree_->HitTest(position);
  if (onPress) {
    onPress(hit);
  }
  press.downTaker = Taker(hit, kPointerDown, &press.downNode);
  press.clickTaker = Taker(hit, kPointerClick, &press.clickNode);
  press.dragTaker = Taker(hit, kBeginDrag | kDrag, &press.dragNode);
  Press& stored = presses_[pointerId] = press;
  if (Alive(stored.downTaker, stored.downNode)) {
    stored.downTaker->OnPointerDown(stored.event);
  }
}

void PointerRouter::Move(int pointerId, Vec2 position, Vec2 screenPosition) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) {
    return;
  }
  Press& press = it->second;
  press.event.delta = position - press.event.position;
  press.event.position = position;
  press.event.screenPosition = screenPosition;
  if (!Alive(press.dragTaker, press.dragNode)) {
    return;
  }
  if (!press.event.dragging) {
    if ((position - press.event.pressPosition).Length() < kDragThreshold) {
      return;
    }
    press.event.dragging = true;
    if (press.dragTaker != press.downTaker) {
      // The drag belongs to someone else (a list under a button): the press ends unclicked.
      if (Alive(press.downTaker, press.downNode)) {
        press.downTaker->OnPointerUp(press.event);
      }
      press.downTaker = nullptr;
      press.clickEligible = false;
    }
    press.dragTaker->OnBeginDrag(press.event);
    if (!Alive(press.dragTaker, press.dragNode)) {
      return;
    }
  }
  press.dragTaker->OnDrag(press.event);
}

void PointerRouter::Up(int pointerId, Vec2 position, Vec2 screenPosition) {
  auto it = presses_.find(pointerId);
  if (it == presses_.end()) {
    return;
  }
  Press press = it->second;
  presses_.erase(it);
  press.event.delta = position - press.event.position;
  press.event.position = position;
  press.event.screenPosition = screenPosition;
  if (Alive(press.downTaker, press.downNode)) {
    press.downTaker->OnPointerUp(press.event);
  }
  if (press.clickEligible && Alive(press.clickTaker, press.clickNode)) {
    tree_->Layout();
    NodeRef upClickNode;
    Node* hit = tree_->HitTest(position);
    if (Taker(hit, kPointerClick, &upClickNode) == press.clickTaker) {
      press.clickTaker->OnPointerClick(press.event);
    }
  }
  if (press.event.dragging && Alive(press.dragTaker, press.dragNode)) {
    press.dragTaker->OnEndDrag(press.event);
  }
}

}  // namespace platform
