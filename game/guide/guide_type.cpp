/*
 * Gives a tutorial step its name from a table indexed by the step's number.
 */
#include "game/guide/guide_type.h"

#include <array>

namespace game {

std::string GuideTypeName(GuideType step) {
  // The order must follow the enumeration, GuideAll included: 6 gives "GuidePickFruit".
  static constexpr std::array<const char*, 13> kNames = {
      "GuideNone",        "GuidePuzzleFirst",  "GuidePuzzleFirstStart", "GuidePuzzleFirstEnd",
      "GuidePlantTree",   "GuidePuzzleSecond", "GuidePickFruit",        "GuideUpgradeTree",
      "GuidePuzzleThird", "GuideSlideMove",    "GuideSlidePick",        "GuideTimeFast",
      "GuideAll"};
  const int index = static_cast<int>(step);
  if (index < 0 || index >= static_cast<int>(kNames.size())) {
    return {};
  }
  return kNames[static_cast<size_t>(index)];
}

}  // namespace game
