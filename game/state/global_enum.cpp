#include "game/state/global_enum.h"

namespace game {

sdk::Color GlobalEnum::color(QualityType q) {
  switch (q) {
    case QualityType::Common:
      return sdk::Color{1, 1, 1, 1};
    case QualityType::Rare:
      return sdk::ZylColor::ColorWithRGB(0, 128, 255);
    case QualityType::Legendary:
      return sdk::ZylColor::ColorWithRGB(255, 128, 0);
    default:
      return sdk::Color{0.5f, 0.5f, 0.5f, 1};
  }
}

}  // namespace game
