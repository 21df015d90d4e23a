#pragma once

#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Node;
}

namespace ui {

// A row of stars showing a level: star i (from 0) shows when i < the count. Each star lies on an
// empty slot, so the row shows how far the level is from the top. Main thread only.
class StarsUI : public platform::Component {
 public:
  std::vector<platform::Node*> stars;  // in order

  void BuildStarsUI(int count);
};

// A row of `count` stars of the given side under parent, centred on its position.
StarsUI* AddStarsUI(platform::Node* parent, const char* name, int count, float side, float gap);

}  // namespace ui
