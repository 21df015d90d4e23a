#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/tween.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

// One fruit of a tree: unripe it is drawn at scale 0 (unseen), ripe at scale 1. Ripening may pop
// it in over 0.35 s, during which it cannot be picked. Fruits are reused for the life of their
// tree, never destroyed one by one. Main thread only.
class FruitUI : public platform::Component {
 public:
  platform::Image* fruitImage = nullptr;
  bool isRipe = false;
  bool isAnimate = false;  // the ripening pop runs

  // The fruit of type ft ("Prefabs/Sprite/fruit" + ft), unripe.
  void BuildFruitUI(int32_t ft);
  // Ripens an unripe fruit, popping in with an overshoot when animate; a ripe one stays.
  void DoRipe(bool animate);
  // Takes a ripe fruit that no longer pops: unripe again, true; false otherwise.
  bool DoPick();
  void UpdateFruitScale(float s);

 private:
  platform::TweenPtr pop_;
};

// The fruits of a tree of fruit type ft and `level`, as the tree views hang them: the first
// `level` views of fruits (made from fruitTemplate under parent where the list is shorter, and
// kept in it for reuse), each built unripe at its point of the fruit-position table's layout of
// that level, 100 x 100. A layout with too few points logs an error and hangs the rest at the
// crown's centre. Returns them in order; fewer when the template cannot be made.
std::vector<FruitUI*> HangFruits(std::vector<FruitUI*>& fruits, const std::string& fruitTemplate,
                                 platform::Node* parent, int32_t ft, int32_t level);

// The template of a fruit view, registered on first use: a 100 x 100 picture with FruitUI.
constexpr const char* kFruitUITemplate = "Prefabs/UI/FruitUI";
void RegisterFruitTemplate();
FruitUI* AddFruitUI(platform::Node* parent, const char* name);

}  // namespace ui
