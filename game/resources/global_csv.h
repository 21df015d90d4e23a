#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/screen/geometry.h"

namespace game {

// Where the fruits of a tree hang: per fruit type ten layouts, list k - 1 for a tree of level k,
// whose k fruits sit at the first k points (design units, relative to the centre of the tree's
// crown picture, y up). Read on first use from "CSV/config_normal" (the common fruit types, pair
// i of a line for type i) and "CSV/config_activity" (pair i for the special type
// fruitTypeSpecialStart + i, which needs the game constants). Main thread only.
class GlobalCSV {
 public:
  static constexpr int kLevels = 10;
  using Layouts = std::array<std::vector<platform::Vec2>, kLevels>;
  using FruitPosDic = std::map<int32_t, Layouts>;

  static const FruitPosDic& fruitPosDic();
  // Reads both tables again.
  static void LoadConfig();

  // Adds the lines of one table to dic, the first column pair belonging to fruit type
  // firstType + 1. A line with a level outside 1 to 10, a field that is not a decimal integer or
  // an odd number of coordinates is skipped with an error log; a line with an empty first field
  // ends the table. Returns the number of lines skipped.
  static int ParseFruitPositions(std::string_view text, int32_t firstType, FruitPosDic* dic);
};

}  // namespace game
