#pragma once

#include <cstdint>
#include <string>

namespace game {

// What may lie buried on the beach: the sea creatures of the fish book (1 to 6) and the trash
// (from 10000). A value's name is its translation key and its name in logs.
enum class FishType : int32_t {
  FishNone = 0,
  FishShanBei = 1,
  FishJiJuXie = 2,
  FishPangXie = 3,
  FishCiTun = 4,
  FishHaiXing = 5,
  FishLanYu = 6,
  FishAll = 7,
  TrashPiJiuPing = 10000,
  TrashPiXie = 10001,
  TrashSuLiaoPing = 10002,
  TrashYiLaGuan = 10003,
  TrashGuanTou = 10004,
};

// The four sizes of a caught creature, by its weight.
enum class FishSizeType : int32_t {
  FishSizeSmall = 0,
  FishSizeMid = 1,
  FishSizeBig = 2,
  FishSizeMax = 3,
};

// A creature rather than trash: a value below FishAll.
bool IsFish(FishType type);

// "FishCiTun", "TrashPiXie"; the number as text for a value without a name.
std::string FishTypeName(FishType type);

// The creatures of the fish book, FishShanBei to FishLanYu.
constexpr int32_t kFishTypeFirst = 1;
constexpr int32_t kFishTypeLast = 6;

// The picture of a creature or a piece of trash: "Fish/fish_" + the type's number.
std::string FishSpritePath(FishType type);

}  // namespace game
