#pragma once

#include <functional>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace protocol {
class PlantingTree;
}

namespace ui {

class TreeAutoProgressUI;
class ZylProgressUI;

// One planted tree of the tree list, itself a button: its fruit, name and level, the sapling
// progress towards its upgrade, and either its ripe fruits or its automatic harvest's time left,
// drawn afresh every frame. The view is reused for other trees as the list scrolls.
// Main thread only.
class TreeListCell : public platform::Component {
 public:
  platform::Text* ripeCountText = nullptr;
  platform::Image* iconImage = nullptr;
  platform::Text* titleText = nullptr;
  ZylProgressUI* treeCountProgress = nullptr;
  TreeAutoProgressUI* autoProgress = nullptr;
  const protocol::PlantingTree* pt = nullptr;
  std::function<void()> callBack;  // a touch on the cell

  void Start() override;
  void Update(const platform::FrameTime& time) override;
  void BuildTreeListCell(const protocol::PlantingTree* tree, std::function<void()> touch);

 private:
  void Step();
};

constexpr const char* kTreeListCellTemplate = "Prefabs/UI/TreeListCell";
constexpr platform::Vec2 kTreeListCellSize{200, 260};
// Registers the cell's template (kTreeListCellSize) on first use.
void RegisterTreeListCellTemplate();

}  // namespace ui
