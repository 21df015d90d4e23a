/*
 * Holds the fish book's rows in one map that lasts as long as the program.
 */
#include "game/beach/fish_book.h"

namespace game {

bool FishBookData::IsUnlock(int k) const {
  switch (k) {
    case 1:
      return unlock1;
    case 2:
      return unlock2;
    case 3:
      return unlock3;
    case 4:
      return unlock4;
    default:
      return false;
  }
}

std::map<int32_t, FishBookData>& FishBook::fishBookDataDic() {
  static std::map<int32_t, FishBookData> dic;
  return dic;
}

// Looks up with find, so asking for a missing type adds no row. The caller gets a copy, and
// changing it leaves the book alone.
FishBookData FishBook::RowOf(int32_t fishType) {
  const auto& dic = fishBookDataDic();
  if (const auto row = dic.find(fishType); row != dic.end()) {
    return row->second;
  }
  FishBookData locked;
  locked.fishType = fishType;
  return locked;
}

}  // namespace game
