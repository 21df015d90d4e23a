#pragma once

#include <cstdint>

#include "game/mission/mission_config.h"

namespace game {

enum MissionState : int32_t {
  MsIncomplete = 0,
  MsCompleted = 1,  // the displayed stage is reached and its reward can be claimed
  MsReceived = 2,   // the displayed stage's reward has been claimed
};

// One display row of a mission. The state is derived: UpdateState recomputes it from the
// progress, the claimed stages and the mission's stages. The row keeps its own copy of the
// configuration line, so it stays valid when the configuration is reloaded.
class MissionData {
 public:
  // `awardRecvStage` is the stored number of stages claimed; a negative count counts as none.
  MissionData(ClassmissionList mission, int32_t curProgress, int32_t awardRecvStage);

  // Recomputes `stageIndex`, `stage`, `target` and `state`.
  void UpdateState();

  // The display order: claimable rows first, then incomplete, then claimed, each by key, and
  // the summary mission after all others. Negative, 0 or positive, and a consistent ordering
  // for every pair of rows (two summary rows included), so a sort by it cannot fault.
  static int Compare(const MissionData& a, const MissionData& b);
  // Compare as a strict weak ordering for std::sort.
  static bool Before(const MissionData& a, const MissionData& b) { return Compare(a, b) < 0; }
  // The display rank of a state: MsCompleted 1, MsIncomplete 2, MsReceived 3.
  static int32_t StateSortIdx(MissionState state);
  // A configuration key truncated to a mission key.
  static MissionKeyType KeyTypeOf(double key);

  int32_t currentProgress = 0;
  int32_t awardReceivedStage = -1;  // last claimed stage, -1 when none
  ClassmissionList mission;
  MissionKeyType keyType = MissionKeyNone;
  MissionState state = MsIncomplete;
  Classstages stage;  // the stage on display
  int32_t stageIndex = 0;
  int32_t target = 0;  // progress needed for the stage on display
};

}  // namespace game
