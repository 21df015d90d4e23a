#pragma once

#include <functional>
#include <map>

#include "platform/screen/component.h"
#include "platform/screen/node.h"

namespace platform {

class UiTree;

// Routes pointer presses to the nodes of a tree. Down goes to the topmost node under the
// pointer (or its nearest parent that takes it); moving farther than the drag threshold starts a
// drag on the nearest taker of drags, which ends the press of a different down taker without a
// click; up goes to the pressed taker, followed by a click when the pointer is still over it
// and no drag began elsewhere, then the end of the drag. Positions are canvas units.
class PointerRouter {
 public:
  explicit PointerRouter(UiTree* tree) : tree_(tree) {}

  static constexpr float kDragThreshold = 10;

  // Told of every press with the node under it (nullptr for none) before it is routed, e.g. to
  // take the focus from a text field pressed beside.
  std::function<void(Node* hit)> onPress;

  void Down(int pointerId, Vec2 position, Vec2 screenPosition);
  void Move(int pointerId, Vec2 position, Vec2 screenPosition);
  void Up(int pointerId, Vec2 position, Vec2 screenPosition);
  bool Pressed(int pointerId) const { return presses_.count(pointerId) != 0; }
  // The node whose component took the press (a button asks whether it is still held).
  bool IsPressing(const Component* component) const;

 private:
  struct Press {
    PointerEvent event;
    Component* downTaker = nullptr;
    NodeRef downNode;
    Component* clickTaker = nullptr;
    NodeRef clickNode;
    Component* dragTaker = nullptr;
    NodeRef dragNode;
    bool clickEligible = true;
  };
  static Component* Taker(Node* from, unsigned kind, NodeRef* nodeOut);
  static bool Alive(Component* c, const NodeRef& node) { return c != nullptr && node.Alive(); }

  UiTree* tree_;
  std::map<int, Press> presses_;
};

}  // namespace platform
