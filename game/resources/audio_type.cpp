/*
 * Maps an AudioType value to its name, partly from tables and partly by building numbered names,
 * so the value ranges and tables must match the enum's order.
 */
#include "game/resources/audio_type.h"

#include <array>

namespace game {
namespace {

constexpr std::array<const char*, 16> kFirstNames = {
    "BGMActing",        "BGMDrawing",        "BGMMain",
    "BGMTest",          "BGMStageSelect",    "BGMTree",
    "AudioBGMInit",     "AudioBGMBattle",    "AudioBGMCave",
    "AudioSoundButton", "AudioSoundClick",   "AudioSoundClose",
    "AudioSoundOpen",   "AudioSoundUpgrade", "AudioSoundUpgradeTree",
    "AudioSoundPick"};

constexpr std::array<const char*, 11> kLastNames = {
    "AudioSoundVictory",   "AudioSoundDefeat",         "AudioSoundQuicken",
    "AudioSoundDig",       "AudioSoundCraft",          "AudioSoundOpenChest",
    "AudioSoundOpenStone", "AudioSoundMergeGem",       "AudioSoundMergeCollection",
    "AudioSoundSaveMiner", "AudioSoundMissionComplete"};

}  // namespace

std::string AudioTypeName(AudioType type) {
  const int v = static_cast<int>(type);
  // Values out of range give an empty string.
  if (v < 0 || v >= kAudioTypeCount) {
    return {};
  }
  if (v < 16) {
    return kFirstNames[static_cast<size_t>(v)];
  }
  // Values 16 to 25 become AudioSoundPick1 to AudioSoundPick10.
  if (v <= 25) {
    return "AudioSoundPick" + std::to_string(v - 15);
  }
  if (v == 26) {
    return "AudioSoundReward";
  }
  if (v == 27) {
    return "AudioSoundSwitch";
  }
  if (v == 28) {
    return "AudioSoundPuzzle";
  }
  // Four pieces of eleven values each: 29 gives AudioSoundPuzzle0, 30 gives AudioSoundPuzzle0_1,
  // 72 gives AudioSoundPuzzle3_10.
  if (v <= 72) {
    const int piece = (v - 29) / 11;
    const int step = (v - 29) % 11;
    const std::string stem = "AudioSoundPuzzle" + std::to_string(piece);
    return step == 0 ? stem : stem + "_" + std::to_string(step);
  }
  // The table covers 73 to 83, so kAudioTypeCount must not exceed 84.
  return kLastNames[static_cast<size_t>(v - 73)];
}

}  // namespace game
