#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

class FruitUI;
class HandUI;

// The plant prompt of a plot that has saplings but no tree: the young tree faded, pulsing, with
// the tutorial's hand pointing at it. Other screens use it as a tree icon of level 1 with its
// fruit (BuildPlantTreeUIIcon). Main thread only.
class PlantTreeUI : public platform::Component {
 public:
  platform::Node* root = nullptr;  // the pulsing part
  platform::Image* treeImage = nullptr;
  HandUI* handUI = nullptr;
  std::string fruitTemplate;
  platform::Node* fruitParent = nullptr;
  std::vector<FruitUI*> fruitList;  // reused
  bool isAnimate = false;           // the pulse runs

  // The faded young tree of ft with the hand pulsing over it; the pulse starts once.
  void BuildPlantTreeUI(int32_t ft);
  // The tree of level 1 of ft with its fruit, without the hand.
  void BuildPlantTreeUIIcon(int32_t ft);
  // The young tree of ft at full colour with level fruits, all shown.
  void BuildFruitWithLevel(int32_t ft, int32_t level);
};

// The prompt's parts under parent (named name): the tree stands on the node's origin.
PlantTreeUI* AddPlantTreeUI(platform::Node* parent, const char* name);

}  // namespace ui
