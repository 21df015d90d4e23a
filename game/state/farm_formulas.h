#pragma once

#include <cstdint>

namespace backend {
struct ClassConfig;
struct ClassfruitConfigList;
}  // namespace backend

namespace protocol {
class Player;
class PlantingTree;
}  // namespace protocol

namespace game::farm {

// The farm values derived from the player record and the game constants, computed in the
// precision the rule scripts use too (single precision where the client computes in float), so
// that both sides agree. Nothing is kept between calls. Divisions by constants that may be 0 and
// casts to 32 bits are guarded; a fruit level without a configuration row throws
// std::out_of_range, as does an upgrade without its row in upgradableItemMap.

// The `item_level` entry of the upgrade type; 0 when absent.
int32_t EffectLevel(const protocol::Player& player, int32_t itemType);

int32_t EnergyMax(const backend::ClassConfig& config, const protocol::Player& player);
// Regained energy (at most EnergyMax, none while the recovery period truncates to 0) plus the
// stored energy.
int32_t EnergyNow(const backend::ClassConfig& config, const protocol::Player& player,
                  int64_t nowMs);
// The steps of a sowing puzzle.
int32_t StepCount(const backend::ClassConfig& config, const protocol::Player& player);

// The configuration row of a fruit type's tree level.
const backend::ClassfruitConfigList& FruitRow(const backend::ClassConfig& config, int32_t fruitType,
                                              int32_t level);
// Gold of one fruit; without `base` raised by the value upgrade and by a tenth, in float,
// rounded up.
int32_t FruitPrice(const backend::ClassConfig& config, const protocol::Player& player,
                   int32_t fruitType, int32_t level, bool base);
// Seconds to ripen one fruit; without `base` shortened by the ripening upgrade. An upgrade whose
// divisor is 0 or below gives an infinite or negative time: nothing ripens.
double MatureTime(const backend::ClassConfig& config, const protocol::Player& player,
                  int32_t fruitType, int32_t level, bool base);
int64_t MatureTimeMs(const backend::ClassConfig& config, const protocol::Player& player,
                     int32_t fruitType, int32_t level, bool base);

double FastTimeDuration(const backend::ClassConfig& config, const protocol::Player& player,
                        bool base);
int64_t FastTimeMsDuration(const backend::ClassConfig& config, const protocol::Player& player,
                           bool base);
double AutoPickDuration(const backend::ClassConfig& config, const protocol::Player& player,
                        bool base);
int64_t AutoPickMsDuration(const backend::ClassConfig& config, const protocol::Player& player,
                           bool base);
// From fast_time_at up to and including its end.
bool IsFastTimeNow(const backend::ClassConfig& config, const protocol::Player& player,
                   int64_t nowMs);

struct HarvestStep {
  int32_t taken = 0;
  int64_t lastFruitMatureTime = 0;
};
// The local harvest step of `count` fruits (0: every whole ripe fruit) at nowMs, in single
// precision: the fruits taken and the new ripening start, keeping the part of a fruit still
// growing. A cycle that is not positive ripens nothing, and a ripening start in the future takes
// nothing; both leave the tree as it is.
HarvestStep PlantTreeBeforePick(const backend::ClassConfig& config, const protocol::Player& player,
                                const protocol::PlantingTree& tree, int32_t count, int64_t nowMs);

// The whole-millisecond ripening period that the frame loop counts with, shortened by fast time;
// 0 when nothing ripens (a ripening time that is not positive and finite, a speed-up that
// truncates to 0).
int64_t CycleMs(const backend::ClassConfig& config, const protocol::Player& player,
                const protocol::PlantingTree& tree, int64_t nowMs);

// The sum of the levels of the planted trees.
int32_t StarNow(const protocol::Player& player);

// Whether the fruit type has a plot (a common type or a special one).
bool IsPlotType(const backend::ClassConfig& config, int32_t fruitType);

// The gold the planted trees yield in `seconds`, at least the store's minimum: what a gold
// offer of the shop shows. A tree whose level has no row yields nothing.
int64_t GoldWithTime(const backend::ClassConfig& config, const protocol::Player& player,
                     int64_t seconds);

}  // namespace game::farm
