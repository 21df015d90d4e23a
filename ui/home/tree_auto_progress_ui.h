#pragma once

#include "platform/screen/component.h"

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

}  // namespace ui
