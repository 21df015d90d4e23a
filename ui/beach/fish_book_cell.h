#pragma once

#include <array>

#include "game/beach/fish_book.h"
#include "platform/screen/component.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace ui {

// One row of the fish book: the creature's name and its four variants, small to largest, each
// a dark shape under a question mark until it is caught.
class FishBookCell : public platform::Component {
 public:
  platform::Text* nameText = nullptr;
  std::array<platform::Image*, 4> fishImages{};   // variant k + 1
  std::array<platform::Image*, 4> coverImages{};  // shown while variant k + 1 is not caught

  void BuildFishBookCell(const game::FishBookData& row);

  static constexpr const char* kTemplate = "Prefabs/UI/FishBookCell";
  static constexpr float kWidth = 660;
  static constexpr float kHeight = 200;
  static void RegisterTemplate();
};

}  // namespace ui
