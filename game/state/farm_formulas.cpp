/*
 * Works out energy, prices, ripening and boost times from the player record and the constants it
 * is given; the caller supplies the clock as nowMs. Upgrades enter as a level from EffectLevel,
 * mostly multiplied by the percentage from Increment. The ripening time in seconds is the base for
 * the harvest step, the frame loop's period and the shop's gold offer. Functions with Ms in their
 * name return whole milliseconds.
 */
#include "game/state/farm_formulas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "backend/api/class_config.h"
#include "backend/api/number_cast.h"
#include "protocol/player_db_data.pb.h"

namespace game::farm {
namespace {

using backend::TruncToInt32;
using backend::TruncToInt64;

// Keys of the player's item_level. The first four also select a row through Increment; the energy
// and step upgrades have no percentage here, their level is added directly.
constexpr int32_t kItemValue = 1;
constexpr int32_t kItemFastTime = 2;
constexpr int32_t kItemMatureTime = 3;
constexpr int32_t kItemAutoHarvestTime = 4;
constexpr int32_t kItemEnergy = 5;
constexpr int32_t kItemStep = 6;

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t result = 0;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which limit
  // to return.
  if (__builtin_add_overflow(a, b, &result)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return result;
}

int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t result = 0;
  // The direction is the reverse of addition: taking away a negative b can only overflow upwards.
  if (__builtin_sub_overflow(a, b, &result)) {
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return result;
}

// The per-level effect in percent of an upgrade; its row is the type minus one.
double Increment(const backend::ClassConfig& config, int32_t itemType) {
  return config.upgradableItemMap.at(static_cast<size_t>(itemType - 1)).increment;
}

const backend::ClassfruitConfigList* FindRow(const backend::ClassConfig& config, int32_t fruitType,
                                             int32_t level) {
  auto fruit = config.fruitConfigMap.find(fruitType);
  // Level 1 is row 0. Without the lower bound, level 0 would pass the size test and index before
  // the start of the list.
  if (fruit == config.fruitConfigMap.end() || level < 1 ||
      static_cast<size_t>(level) > fruit->second.fruitConfigList.size()) {
    return nullptr;
  }
  return &fruit->second.fruitConfigList[static_cast<size_t>(level - 1)];
}

// A divisor of 0 or below gives an infinite or negative time, which ripens nothing.
double ShortenedMatureTime(const backend::ClassConfig& config, const protocol::Player& player,
                           double seconds) {
  // With 5 percent per level and level 10 the divisor is 5 * 10 / 100 + 1 = 1.5, so 60 seconds
  // become 40.
  double divisor =
      Increment(config, kItemMatureTime) * EffectLevel(player, kItemMatureTime) / 100 + 1;
  return seconds / divisor;
}

bool Ripens(double seconds) {
  // NaN fails the first comparison, so it counts as not ripening too.
  return seconds > 0 && std::isfinite(seconds);
}

}  // namespace

int32_t EffectLevel(const protocol::Player& player, int32_t itemType) {
  auto it = player.item_level().find(itemType);
  return it == player.item_level().end() ? 0 : it->second;
}

int32_t EnergyMax(const backend::ClassConfig& config, const protocol::Player& player) {
  return Clamp32(int64_t{TruncToInt32(config.maxEnergy)} + EffectLevel(player, kItemEnergy) + 10);
}

int32_t EnergyNow(const backend::ClassConfig& config, const protocol::Player& player,
                  int64_t nowMs) {
  // energy_ts is compared in seconds, while the clock comes in milliseconds.
  int64_t nowS = nowMs / 1000;
  int64_t period = TruncToInt64(config.energyRecoverDuration);
  // At second 1000, with energy_ts 400 and a period of 300, 600 / 300 = 2 points are regained.
  int64_t regained = period > 0 ? SaturatingSub(nowS, player.energy_ts()) / period : 0;
  int32_t max = EnergyMax(config, player);
  int32_t natural = regained > max ? max : Clamp32(regained);
  // The stored energy is added after the cap, so the result may lie above EnergyMax.
  return Clamp32(int64_t{natural} + player.buy_energy());
}

int32_t StepCount(const backend::ClassConfig& config, const protocol::Player& player) {
  return Clamp32(int64_t{TruncToInt32(config.maxStep)} + EffectLevel(player, kItemStep));
}

const backend::ClassfruitConfigList& FruitRow(const backend::ClassConfig& config, int32_t fruitType,
                                              int32_t level) {
  const auto* row = FindRow(config, fruitType, level);
  if (row == nullptr) {
    throw std::out_of_range("no row for fruit type " + std::to_string(fruitType) + " level " +
                            std::to_string(level));
  }
  return *row;
}

int32_t FruitPrice(const backend::ClassConfig& config, const protocol::Player& player,
                   int32_t fruitType, int32_t level, bool base) {
  int32_t price = TruncToInt32(FruitRow(config, fruitType, level).value);
  if (base) {
    return price;
  }
  float increment = static_cast<float>(Increment(config, kItemValue));
  // The float type and the order of the operations decide the rounding. Price 100 without an
  // upgrade gives 110 here, while 1.1 * 100 in double lies just above 110 and would be rounded up
  // to 111.
  float factor = increment * static_cast<float>(EffectLevel(player, kItemValue)) / 100.0f + 1.0f;
  float gold = 1.1f * factor * static_cast<float>(price);
  return TruncToInt32(std::ceil(static_cast<double>(gold)));
}

double MatureTime(const backend::ClassConfig& config, const protocol::Player& player,
                  int32_t fruitType, int32_t level, bool base) {
  double seconds = FruitRow(config, fruitType, level).matureTime;
  return base ? seconds : ShortenedMatureTime(config, player, seconds);
}

int64_t MatureTimeMs(const backend::ClassConfig& config, const protocol::Player& player,
                     int32_t fruitType, int32_t level, bool base) {
  return TruncToInt64(MatureTime(config, player, fruitType, level, base) * 1000);
}

double FastTimeDuration(const backend::ClassConfig& config, const protocol::Player& player,
                        bool base) {
  if (base) {
    return config.fasttimeDuration;
  }
  // Here the upgrade multiplies, where ripening divides: 60 seconds with 10 percent per level at
  // level 5 become 90.
  return config.fasttimeDuration *
         (1 + Increment(config, kItemFastTime) * EffectLevel(player, kItemFastTime) / 100);
}

int64_t FastTimeMsDuration(const backend::ClassConfig& config, const protocol::Player& player,
                           bool base) {
  return TruncToInt64(FastTimeDuration(config, player, base) * 1000);
}

double AutoPickDuration(const backend::ClassConfig& config, const protocol::Player& player,
                        bool base) {
  if (base) {
    return config.autoHarvestDuration;
  }
  return config.autoHarvestDuration * (1 + Increment(config, kItemAutoHarvestTime) *
                                               EffectLevel(player, kItemAutoHarvestTime) / 100);
}

int64_t AutoPickMsDuration(const backend::ClassConfig& config, const protocol::Player& player,
                           bool base) {
  return TruncToInt64(AutoPickDuration(config, player, base) * 1000);
}

bool IsFastTimeNow(const backend::ClassConfig& config, const protocol::Player& player,
                   int64_t nowMs) {
  int64_t start = player.fast_time_at();
  // The end saturates, so a start or duration near the 64-bit limit cannot wrap to a time before
  // the start.
  return start <= nowMs && nowMs <= SaturatingAdd(start, FastTimeMsDuration(config, player, false));
}

HarvestStep PlantTreeBeforePick(const backend::ClassConfig& config, const protocol::Player& player,
                                const protocol::PlantingTree& tree, int32_t count, int64_t nowMs) {
  HarvestStep unchanged{0, tree.last_fruit_mature_time()};
  float cycle = static_cast<float>(MatureTime(config, player, tree.type(), tree.level(), false));
  if (IsFastTimeNow(config, player, nowMs)) {
    // The shorter cycle counts for the whole time since the ripening start; GlobalData::DoFastTime
    // moves that start to the beginning of fast time. A speed-up of 0 gives an infinite cycle,
    // which the check below catches.
    cycle = cycle / static_cast<float>(config.fasttimeSpeedUp);
  }
  int64_t elapsed = SaturatingSub(nowMs, tree.last_fruit_mature_time());
  // The condition is written as a negation so that a NaN cycle is caught as well.
  if (!(cycle > 0.0f && std::isfinite(cycle)) || elapsed < 0) {
    return unchanged;
  }
  // At level 3, with a 10-second cycle and 25 seconds elapsed, ripe is 2.5. A count of 0 takes 2
  // fruits and keeps 0.5 * 10 * 1000 = 5000 ms, so the new start is nowMs - 5000.
  float ripe = static_cast<float>(elapsed) / 1000.0f / cycle;
  float level = static_cast<float>(tree.level());
  // A tree holds at most as many ripe fruits as its level; time beyond that earns nothing.
  if (ripe > level) {
    ripe = level;
  }
  // When fewer than count fruits are ripe, the whole ripe ones are taken instead of none: count 5
  // with ripe 2.5 takes 2.
  int32_t taken = count > 0 && ripe >= static_cast<float>(count)
                      ? count
                      : TruncToInt32(std::floor(static_cast<double>(ripe)));
  // Ripe fruits left on the tree are kept as elapsed time too: taking 1 of 2.5 with a 10-second
  // cycle keeps 15000 ms.
  float keep = cycle * (ripe - static_cast<float>(taken)) * 1000.0f;
  return {taken, SaturatingSub(nowMs, TruncToInt32(static_cast<double>(keep)))};
}

int64_t CycleMs(const backend::ClassConfig& config, const protocol::Player& player,
                const protocol::PlantingTree& tree, int64_t nowMs) {
  // The check is made on the seconds, before an infinite time would be cast to an integer. Callers
  // must test for 0 before dividing by the result.
  if (!Ripens(MatureTime(config, player, tree.type(), tree.level(), false))) {
    return 0;
  }
  int64_t cycle = MatureTimeMs(config, player, tree.type(), tree.level(), false);
  if (IsFastTimeNow(config, player, nowMs)) {
    int64_t speedUp = TruncToInt64(config.fasttimeSpeedUp);
    // Both steps drop fractions: 10001 ms at a speed-up of 2 gives 5000 ms.
    cycle = speedUp > 0 ? cycle / speedUp : 0;
  }
  return std::max<int64_t>(cycle, 0);
}

int32_t StarNow(const protocol::Player& player) {
  int64_t total = 0;
  for (const auto& [type, tree] : player.planting_trees()) {
    // The record can hold entries at level 0, which do not count as planted.
    if (tree.level() > 0) {
      total += tree.level();
    }
  }
  return Clamp32(total);
}

bool IsPlotType(const backend::ClassConfig& config, int32_t fruitType) {
  // The special start itself is excluded: with a common maximum of 20, a special start of 100 and
  // a special maximum of 105, the plots are 1 to 20 and 101 to 105.
  return (fruitType >= 1 && fruitType <= TruncToInt32(config.fruitTypeCommonMax)) ||
         (fruitType > TruncToInt32(config.fruitTypeSpecialStart) &&
          fruitType <= TruncToInt32(config.fruitTypeSpecialMax));
}

int64_t GoldWithTime(const backend::ClassConfig& config, const protocol::Player& player,
                     int64_t seconds) {
  int64_t sum = 0;
  for (const auto& [type, tree] : player.planting_trees()) {
    // FindRow is used instead of FruitRow so that a missing row skips the tree. It also ensures
    // that FruitPrice below, which throws without a row, finds one.
    const auto* row = tree.level() > 0 && IsPlotType(config, type)
                          ? FindRow(config, type, tree.level())
                          : nullptr;
    if (row == nullptr) {
      continue;
    }
    double ripening = ShortenedMatureTime(config, player, row->matureTime);
    if (!Ripens(ripening)) {
      continue;
    }
    // Only whole periods pay, and fast time is left out: 3600 seconds at 400 per fruit are 9
    // periods, which at a price of 17 yield 153 gold.
    float periods = std::floor(static_cast<float>(seconds) / static_cast<float>(ripening));
    if (!std::isfinite(periods)) {
      continue;
    }
    // The product is formed in 64 bits, and each tree's share is then limited to 32 bits before it
    // joins the sum.
    int64_t gold = int64_t{FruitPrice(config, player, type, tree.level(), false)} *
                   TruncToInt32(static_cast<double>(periods));
    sum = SaturatingAdd(sum, Clamp32(gold));
  }
  if (config.storeMinGold > static_cast<double>(sum)) {
    return TruncToInt64(config.storeMinGold);
  }
  return sum;
}

}  // namespace game::farm
