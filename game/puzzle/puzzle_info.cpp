#include "game/puzzle/puzzle_info.h"

#include <cstdlib>

namespace game {

bool PuzzleInfo::IsAroundWithPuzzleInfo(const PuzzleInfo& other) const {
  const int64_t dx = std::abs(int64_t{x} - other.x);
  const int64_t dy = std::abs(int64_t{y} - other.y);
  return dx <= 1 && dy <= 1 && (dx != 0 || dy != 0);
}

}  // namespace game
