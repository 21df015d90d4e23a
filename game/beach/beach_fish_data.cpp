/*
 * Compares buried items by layer alone, so that higher ones sort first.
 */
#include "game/beach/beach_fish_data.h"

namespace game {

int BeachFishData::CompareTo(const BeachFishData& other) const {
  if (gridIndex.z == other.gridIndex.z) {
    return 0;
  }
  return gridIndex.z > other.gridIndex.z ? -1 : 1;
}

}  // namespace game
