#pragma once

#include <cstdint>

#include "sdk/zyl_color.h"

namespace game {

// The game's own enumerations beside the protocol's (whose quality numbers differ).
class GlobalEnum {
 public:
  enum class QualityType : int32_t { None = 0, Common = 1, Rare = 2, Legendary = 3, All = 4 };
  enum class DifficultyType : int32_t {
    DifficultyNone = 0,
    DifficultyEasy = 1,
    DifficultyNormal = 2,
    DifficultyHard = 3,
  };

  // Common white, Rare (0, 128, 255), Legendary (255, 128, 0), any other grey.
  static sdk::Color color(QualityType q);
};

}  // namespace game
