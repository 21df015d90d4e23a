#pragma once

#include "platform/screen/component.h"

namespace platform {
class Node;
}

namespace protocol {
class PlantingTree;
}

namespace ui {

class ZylProgressUI;

// The remaining time of a tree's automatic harvest, for the tree panels: a bar with the time
// left, drawn from the server clock each frame by its owner.
class TreeAutoProgressUI : public platform::Component {
 public:
  ZylProgressUI* progressUI = nullptr;

  // Shows the bar and returns true while the tree's automatic harvest runs; hides it and
  // returns false otherwise (and for no tree).
  bool UpdateProgress(const protocol::PlantingTree* pt);
};

// The bar under parent (named name) at the given size, hidden until a harvest runs.
TreeAutoProgressUI* AddTreeAutoProgressUI(platform::Node* parent, const char* name, float width,
                                          float height);

}  // namespace ui
