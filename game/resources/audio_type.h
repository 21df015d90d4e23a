#pragma once

#include <string>

namespace game {

// The clip names of the game, in their fixed order: the clip of a value is the resource
// "Audio/" + its name.
enum class AudioType {
  BGMActing = 0,
  BGMDrawing = 1,
  BGMMain = 2,
  BGMTest = 3,
  BGMStageSelect = 4,
  BGMTree = 5,
  AudioBGMInit = 6,
  AudioBGMBattle = 7,
  AudioBGMCave = 8,
  AudioSoundButton = 9,
  AudioSoundClick = 10,
  AudioSoundClose = 11,
  AudioSoundOpen = 12,
  AudioSoundUpgrade = 13,
  AudioSoundUpgradeTree = 14,
  AudioSoundPick = 15,
  // AudioSoundPick1 .. AudioSoundPick10 are 16 .. 25.
  AudioSoundPick1 = 16,
  AudioSoundPick10 = 25,
  AudioSoundReward = 26,
  AudioSoundSwitch = 27,
  AudioSoundPuzzle = 28,
  // For each piece type t from 0 to 3: AudioSoundPuzzle<t>, then AudioSoundPuzzle<t>_1 .. _10,
  // eleven values each, from 29 to 72.
  AudioSoundPuzzle0 = 29,
  AudioSoundPuzzle3_10 = 72,
  AudioSoundVictory = 73,
  AudioSoundDefeat = 74,
  AudioSoundQuicken = 75,
  AudioSoundDig = 76,
  AudioSoundCraft = 77,
  AudioSoundOpenChest = 78,
  AudioSoundOpenStone = 79,
  AudioSoundMergeGem = 80,
  AudioSoundMergeCollection = 81,
  AudioSoundSaveMiner = 82,
  AudioSoundMissionComplete = 83,
};

constexpr int kAudioTypeCount = 84;

// The value's name ("AudioSoundPick3", "AudioSoundPuzzle2_7"); empty outside the range.
std::string AudioTypeName(AudioType type);

}  // namespace game
