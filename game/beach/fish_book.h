#pragma once

#include <cstdint>
#include <map>

#include "game/beach/fish_type.h"

namespace game {

// A caught creature.
struct FishData {
  int32_t Id = 0;
  FishType fishType = FishType::FishNone;
  int32_t weightScale = 0;
};

// One row of the fish book: a creature and which of its four variants (by size: small, mid,
// big, max) have been caught.
struct FishBookData {
  int32_t Id = 0;
  int32_t fishType = 0;
  bool unlock1 = false;
  bool unlock2 = false;
  bool unlock3 = false;
  bool unlock4 = false;

  // Some variant is caught.
  bool IsUnlock() const { return unlock1 || unlock2 || unlock3 || unlock4; }
  // Variant k (1 to 4) is caught; false for any other k.
  bool IsUnlock(int k) const;
};

// The fish book of the player state: the row of each creature type. It starts empty and no
// code of the game fills it. Main thread only.
class FishBook {
 public:
  static std::map<int32_t, FishBookData>& fishBookDataDic();
  // The row of the type, or a row with nothing caught when the book has none.
  static FishBookData RowOf(int32_t fishType);
};

}  // namespace game
