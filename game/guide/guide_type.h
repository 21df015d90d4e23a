#pragma once

#include <string>

namespace game {

// The tutorial's steps; a step's name is its completion key (a client setting of the player
// record) and the stem of its dialog keys.
enum class GuideType {
  GuideNone = 0,
  GuidePuzzleFirst = 1,
  GuidePuzzleFirstStart = 2,
  GuidePuzzleFirstEnd = 3,
  GuidePlantTree = 4,
  GuidePuzzleSecond = 5,
  GuidePickFruit = 6,
  GuideUpgradeTree = 7,
  GuidePuzzleThird = 8,
  GuideSlideMove = 9,
  GuideSlidePick = 10,
  GuideTimeFast = 11,
  GuideAll = 12,  // not a step: one past the last
};

// "GuidePickFruit"; empty for values outside the enumeration.
std::string GuideTypeName(GuideType step);

}  // namespace game
