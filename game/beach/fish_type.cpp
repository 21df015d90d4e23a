/*
 * Derives an item's group, log name and picture path from its type's number.
 */
#include "game/beach/fish_type.h"

namespace game {

// FishNone passes as well, being 0; FishAll itself (7) and the trash from 10000 up do not.
bool IsFish(FishType type) {
  return static_cast<int32_t>(type) < static_cast<int32_t>(FishType::FishAll);
}

std::string FishTypeName(FishType type) {
  // There is no default case, so a compiler can warn when a new type lacks a name; unnamed values
  // fall out to the number below.
  switch (type) {
    case FishType::FishNone:
      return "FishNone";
    case FishType::FishShanBei:
      return "FishShanBei";
    case FishType::FishJiJuXie:
      return "FishJiJuXie";
    case FishType::FishPangXie:
      return "FishPangXie";
    case FishType::FishCiTun:
      return "FishCiTun";
    case FishType::FishHaiXing:
      return "FishHaiXing";
    case FishType::FishLanYu:
      return "FishLanYu";
    case FishType::FishAll:
      return "FishAll";
    case FishType::TrashPiJiuPing:
      return "TrashPiJiuPing";
    case FishType::TrashPiXie:
      return "TrashPiXie";
    case FishType::TrashSuLiaoPing:
      return "TrashSuLiaoPing";
    case FishType::TrashYiLaGuan:
      return "TrashYiLaGuan";
    case FishType::TrashGuanTou:
      return "TrashGuanTou";
  }
  return std::to_string(static_cast<int32_t>(type));
}

// FishCiTun, number 4, gives Fish/fish_4.
std::string FishSpritePath(FishType type) {
  return "Fish/fish_" + std::to_string(static_cast<int32_t>(type));
}

}  // namespace game
