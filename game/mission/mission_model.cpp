#include "game/mission/mission_model.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {

int32_t ValueOr0(const std::map<int32_t, int32_t>& map, int32_t key) {
  auto it = map.find(key);
  return it != map.end() ? it->second : 0;
}

}  // namespace

void MissionModel::initMissionData(MissionType type, const std::vector<Classmissions>& missions,
                                   const std::map<int32_t, ProgressivelyMissions>& playerMissions) {
  if (type == MissionAll) {
    allMissionsData.clear();
    for (int32_t t = MissionDailyTask; t <= MissionNewPlayer; ++t) {
      BuildType(t, missions, playerMissions);
    }
  } else if (type >= MissionDailyTask && type <= MissionNewPlayer) {
    BuildType(type, missions, playerMissions);
  }
  CheckMissionComplete();
}

void MissionModel::BuildType(int32_t type, const std::vector<Classmissions>& missions,
                             const std::map<int32_t, ProgressivelyMissions>& playerMissions) {
  std::vector<MissionData> rows;
  const auto index = static_cast<size_t>(type - 1);
  if (index < missions.size()) {
    const auto stored = playerMissions.find(type);
    for (const ClassmissionList& line : missions[index].missionList) {
      int32_t progress = 0;
      int32_t claimed = 0;
      if (stored != playerMissions.end()) {
        const MissionKeyType key = MissionData::KeyTypeOf(line.key);
        progress = ValueOr0(stored->second.progress, key);
        claimed = ValueOr0(stored->second.awards_received, key);
      }
      rows.emplace_back(line, progress, claimed);
    }
  }
  allMissionsData[type] = std::move(rows);
}

MissionData* MissionModel::FirstRow(MissionType type, MissionKeyType keyType) {
  auto it = allMissionsData.find(type);
  if (it == allMissionsData.end()) {
    return nullptr;
  }
  auto row = std::find_if(it->second.begin(), it->second.end(),
                          [keyType](const MissionData& r) { return r.keyType == keyType; });
  return row != it->second.end() ? &*row : nullptr;
}

void MissionModel::UpdateMissionData(MissionType type, MissionKeyType keyType, int32_t progress) {
  if (MissionData* row = FirstRow(type, keyType)) {
    row->currentProgress = progress;
    row->UpdateState();
    if (row->state == MsCompleted && type != MissionNewPlayer) {
      isMissionCompleteDic[type] = true;
      isAnyMissionComplete = true;
    }
  }
  RaiseMissionDataChanged();
}

void MissionModel::FinishMissionData(MissionType type, MissionKeyType keyType) {
  if (MissionData* row = FirstRow(type, keyType)) {
    if (row->awardReceivedStage < std::numeric_limits<int32_t>::max()) {
      ++row->awardReceivedStage;
    }
    row->UpdateState();
  }
  CheckMissionComplete();
  RaiseMissionDataChanged();
}

void MissionModel::CheckMissionComplete() {
  isAnyMissionComplete = false;
  for (const auto& [type, rows] : allMissionsData) {
    isMissionCompleteDic[type] = false;
    if (type == MissionNewPlayer) {
      continue;
    }
    const bool complete = std::any_of(
        rows.begin(), rows.end(), [](const MissionData& row) { return row.state == MsCompleted; });
    if (complete) {
      isMissionCompleteDic[type] = true;
      isAnyMissionComplete = true;
    }
  }
}

MissionModel::HandleId MissionModel::AddMissionDataChangedHandle(MissionDataChangedHandle handle) {
  const HandleId id = nextHandleId_++;
  handles_.emplace_back(id, std::move(handle));
  return id;
}

void MissionModel::RemoveMissionDataChangedHandle(HandleId id) {
  std::erase_if(handles_, [id](const auto& entry) { return entry.first == id; });
}

void MissionModel::ClearHandle() {
  handles_.clear();
}

void MissionModel::RaiseMissionDataChanged() {
  // A copy, so that subscribers may change the subscriptions while they run.
  const auto handles = handles_;
  for (const auto& [id, handle] : handles) {
    if (handle) {
      handle();
    }
  }
}

}  // namespace game
