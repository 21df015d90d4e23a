#pragma once

#include <cstdint>
#include <map>
#include <vector>

// The inputs of the mission rows: the mission configuration of the rule scripts and the
// player's stored mission progress, as plain values copied out of the configuration and the
// player record.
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

// One reward item as the row shows it.
struct ClassmissionRewards {
  double type = 0;
  double subtype = 0;
  double level = 0;
  double quality = 0;
  double num = 0;
};

struct Classstages {
  double target = 0;  // progress needed
  // Set on a last stage that may be claimed again at multiples of its target.
  bool isRepeated = false;
  std::vector<ClassmissionRewards> missionRewards;
};

// One mission of a type, in display order.
struct ClassmissionList {
  double key = 0;  // a MissionKeyType value; also the key of the player's progress
  bool canGo = false;
  std::vector<Classstages> stages;
};

// The missions of one type; the configuration holds one entry per type at index type - 1.
struct Classmissions {
  std::vector<ClassmissionList> missionList;
};

// The stored progress of one mission type, by mission key.
struct ProgressivelyMissions {
  std::map<int32_t, int32_t> progress;
  std::map<int32_t, int32_t> awards_received;  // stages claimed so far
};

}  // namespace game
