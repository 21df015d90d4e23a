#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// What the puzzle screen and the level map read of the game constants (the rule scripts'
// configuration). Numbers are truncated toward zero, clamped to 32 bits; without a running
// configuration every number is 0 and every list empty.
namespace puzzle_config {
// A configuration number as an integer.
int32_t Truncate(double value);
// The goals per piece type of a fruit type's puzzle, as configured (empty without an entry).
std::vector<double> Goals(int32_t fruitType);
// The truncated goal of one piece type; 0 for none.
int32_t Goal(int32_t fruitType, int32_t pieceType);
// Map levels, and the star total that unlocks a level (0 for a level not configured).
int32_t LevelCount();
int32_t NeedStar(int32_t level);
// The diamond price of more steps.
int32_t BuyStepCost();
// The fruit types above this one are the activities'.
int32_t FruitTypeSpecialStart();
}  // namespace puzzle_config

}  // namespace ui
