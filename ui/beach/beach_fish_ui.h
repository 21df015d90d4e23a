#pragma once

#include "game/beach/beach_fish_data.h"
#include "platform/screen/component.h"

namespace platform {
class Image;
}

namespace ui {

// One buried item of a beach where it lies: a dig spot the item's size, lower for deeper
// layers, with a mark while it may be picked.
class BeachFishUI : public platform::Component {
 public:
  platform::Image* fishImage = nullptr;
  platform::Image* pickableImage = nullptr;
  game::BeachFishData fishData;  // what the view shows; its owner sets isPickable

  void BuildBeachFishUI(const game::BeachFishData& item);
  // Shows the mark while fishData.isPickable is set.
  void UpdatePickable();

  static constexpr const char* kTemplate = "Prefabs/UI/BeachFishUI";
  static void RegisterTemplate();
};

}  // namespace ui
