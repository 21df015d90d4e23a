#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "game/mission/mission_config.h"
#include "game/mission/mission_data.h"

namespace game {

// The mission members of the player state: one row list per mission type, the completion
// flags, the next reset time per type and the event raised whenever rows change. It mirrors
// what the rule scripts decide and sends nothing itself.
//
// Main thread only. Subscribers run synchronously inside UpdateMissionData and
// FinishMissionData; they may subscribe or unsubscribe while they run (the change applies from
// the next event).
class MissionModel {
 public:
  using MissionDataChangedHandle = std::function<void()>;
  using HandleId = uint64_t;

  // Rebuilds the rows of one type (1 to 3), or of all three after clearing every list for
  // MissionAll, from the configuration (`missions`, entry type - 1) and the player's stored
  // progress (`playerMissions`, by type); then recomputes the completion flags. Any other type
  // rebuilds nothing. A type without a configuration entry gets an empty list. Raises no event.
  void initMissionData(MissionType type, const std::vector<Classmissions>& missions,
                       const std::map<int32_t, ProgressivelyMissions>& playerMissions);
  // Applies one progress report (the new total) to the first row of the key; raises the event,
  // also when no row matched.
  void UpdateMissionData(MissionType type, MissionKeyType keyType, int32_t progress);
  // Records one claimed stage of the first row of the key; recomputes the flags; raises the
  // event.
  void FinishMissionData(MissionType type, MissionKeyType keyType);
  // Recomputes both completion flags from the rows; new-player rows never set them.
  void CheckMissionComplete();

  HandleId AddMissionDataChangedHandle(MissionDataChangedHandle handle);
  void RemoveMissionDataChangedHandle(HandleId id);
  // Drops every subscriber (the panels that subscribed are gone after a restart).
  void ClearHandle();

  // Rows per type, in configuration order until the missions panel sorts a list in place.
  std::map<int32_t, std::vector<MissionData>> allMissionsData;
  std::map<int32_t, bool> isMissionCompleteDic;
  bool isAnyMissionComplete = false;
  // Next reset time per type in seconds; 0 not fetched (or failed), -1 a fetch in flight.
  std::map<int32_t, int64_t> missionRefreshTime;

 private:
  void BuildType(int32_t type, const std::vector<Classmissions>& missions,
                 const std::map<int32_t, ProgressivelyMissions>& playerMissions);
  MissionData* FirstRow(MissionType type, MissionKeyType keyType);
  void RaiseMissionDataChanged();

  std::vector<std::pair<HandleId, MissionDataChangedHandle>> handles_;
  HandleId nextHandleId_ = 1;
};

}  // namespace game
