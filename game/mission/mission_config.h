#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "backend/api/class_config.h"

// The inputs of the mission rows: the mission configuration of the rule scripts and the
// player's stored mission progress, copied out of the player record.
namespace game {

enum MissionType : int32_t {
  MissionNone = 0,
  MissionDailyTask = 1,
  MissionAchievement = 2,
  MissionNewPlayer = 3,
  MissionAll = 4,
};

// What a mission counts; its configuration key.
enum MissionKeyType : int32_t {
  MissionKeyNone = 0,
  MissionKeyFastTime = 1,
  MissionKeySow = 2,
  MissionKeyBuyDiamond = 3,
  MissionKeyBuyEnergy = 4,
  MissionKeyBuyGold = 5,
  MissionKeyMission = 6,  // the summary mission, shown apart from the list
};

// The mission configuration of the rule scripts, as the back end's configuration view maps it;
// the rows copy what they show out of it.
using backend::ClassmissionList;
using backend::ClassmissionRewards;
using backend::Classmissions;
using backend::Classstages;

// The stored progress of one mission type, by mission key.
struct ProgressivelyMissions {
  std::map<int32_t, int32_t> progress;
  std::map<int32_t, int32_t> awards_received;  // stages claimed so far
};

}  // namespace game
