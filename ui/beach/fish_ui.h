#pragma once

#include "game/beach/fish_book.h"
#include "platform/screen/component.h"

namespace platform {
class Image;
}

namespace ui {

// A caught creature: its picture at the size of its weight (BeachSettings::SizeWithWeight).
class FishUI : public platform::Component {
 public:
  platform::Image* fishImage = nullptr;  // on the view's root

  void BuildBeachFishUI(const game::FishData& fish);

  static constexpr const char* kTemplate = "Prefabs/UI/FishUI";
  static void RegisterTemplate();
};

}  // namespace ui
