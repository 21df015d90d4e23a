#pragma once

#include <cstdint>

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

// The template of a fruit view, registered on first use: a 100 x 100 picture with FruitUI.
constexpr const char* kFruitUITemplate = "Prefabs/UI/FruitUI";
void RegisterFruitTemplate();
FruitUI* AddFruitUI(platform::Node* parent, const char* name);

}  // namespace ui
