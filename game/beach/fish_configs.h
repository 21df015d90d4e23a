#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/beach/fish_type.h"
#include "sdk/zyl_math.h"

namespace game {

// How one kind of buried item is drawn and picked.
struct FishConfig {
  FishType fishType = FishType::FishNone;
  int32_t weightBase = 1;
  float scaleBase = 0.15f;
  sdk::Vector2 size;  // the pixel size of the item's picture
  int32_t randomWeight = 0;

  // The weighted pick (ZylMath::randomWeight) reads this as the item's weight.
  std::string ToString() const { return std::to_string(randomWeight); }
};

// The beach's tables, built on first use. Main thread only (the first use loads pictures).
class FishConfigs {
 public:
  // One entry for every FishType but FishNone and FishAll; the weight is the type's number, so
  // a creature weighs 1 to 6 and a piece of trash 10000 to 10004. A picture that cannot be had
  // is logged and leaves the size zero.
  static const std::map<FishType, FishConfig>& fishConfigDic();
  // Map id to the creatures that may be hidden there (maps 0 to 2).
  static const std::map<int32_t, std::vector<FishConfig>>& fishConfigWithMapDic();
  // Map id to the trash that may be hidden there (maps 0 to 2).
  static const std::map<int32_t, std::vector<FishConfig>>& trashConfigWithMapDic();
};

}  // namespace game
