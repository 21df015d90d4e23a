/*
 * Reads single values out of the shared Config instance and hands them to the puzzle and map
 * screens as plain 32-bit integers. Each accessor fetches the instance anew, so no value is cached
 * here and a later configuration is picked up by the next call. An unknown fruit type, piece type
 * or level takes the same fallback as an absent configuration.
 */
#include "ui/puzzle/puzzle_config.h"

#include <cmath>
#include <limits>

#include "backend/api/config.h"

namespace ui::puzzle_config {

int32_t Truncate(double value) {
  // NaN fails both range comparisons below and would reach the cast, whose result is undefined for
  // it.
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  // Only values strictly inside the 32-bit range get here: 2.9 becomes 2 and -2.9 becomes -2.
  return static_cast<int32_t>(value);
}

std::vector<double> Goals(int32_t fruitType) {
  auto config = backend::Config::GetInstance();
  if (!config) {
    return {};
  }
  auto it = config->fruitGoalsDic.find(fruitType);
  return it != config->fruitGoalsDic.end() ? it->second.fruitGoalslist : std::vector<double>{};
}

int32_t Goal(int32_t fruitType, int32_t pieceType) {
  const std::vector<double> goals = Goals(fruitType);
  if (pieceType < 0 || static_cast<size_t>(pieceType) >= goals.size()) {
    return 0;
  }
  return Truncate(goals[static_cast<size_t>(pieceType)]);
}

int32_t LevelCount() {
  auto config = backend::Config::GetInstance();
  return config ? Truncate(config->maxMapID) : 0;
}

int32_t NeedStar(int32_t level) {
  auto config = backend::Config::GetInstance();
  if (!config || level < 0 || static_cast<size_t>(level) >= config->mapConfig.size()) {
    return 0;
  }
  return Truncate(config->mapConfig[static_cast<size_t>(level)].needStar);
}

int32_t BuyStepCost() {
  auto config = backend::Config::GetInstance();
  return config ? Truncate(config->buyStepCost) : 0;
}

int32_t FruitTypeSpecialStart() {
  auto config = backend::Config::GetInstance();
  return config ? Truncate(config->fruitTypeSpecialStart) : 0;
}

}  // namespace ui::puzzle_config
