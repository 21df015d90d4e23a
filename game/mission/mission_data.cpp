#include "game/mission/mission_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace game {
namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp(value, kMin, kMax));
}

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  return Clamp(static_cast<int64_t>(std::clamp(value, double{kMin}, double{kMax})));
}

}  // namespace

MissionData::MissionData(ClassmissionList mission, int32_t curProgress, int32_t awardRecvStage)
    : currentProgress(curProgress),
      awardReceivedStage(std::max(awardRecvStage, 0) - 1),
      mission(std::move(mission)),
      keyType(KeyTypeOf(this->mission.key)) {
  UpdateState();
}

void MissionData::UpdateState() {
  const std::vector<Classstages>& stages = mission.stages;
  if (stages.empty()) {
    // Nothing to reach or claim: the row shows as claimed.
    stage = Classstages{};
    stageIndex = awardReceivedStage;
    target = 0;
    state = MsReceived;
    return;
  }
  const auto n = static_cast<int64_t>(stages.size());
  stageIndex = Clamp(int64_t{awardReceivedStage} + 1);
  if (stageIndex < n) {
    stage = stages[static_cast<size_t>(stageIndex)];
  } else {
    stage = stages.back();
    if (!stage.isRepeated) {
      stageIndex = awardReceivedStage;
    }
  }
  target = TruncateToInt32(stage.target);
  if (stage.isRepeated) {
    // The repeatable last stage asks its target once more after every claim.
    target = Clamp(int64_t{target} * (int64_t{stageIndex} - n + 2));
  }
  if (currentProgress < target) {
    state = MsIncomplete;
  } else {
    state = awardReceivedStage == stageIndex ? MsReceived : MsCompleted;
  }
}

MissionKeyType MissionData::KeyTypeOf(double key) {
  return static_cast<MissionKeyType>(TruncateToInt32(key));
}

int32_t MissionData::StateSortIdx(MissionState state) {
  switch (state) {
    case MsCompleted:
      return 1;
    case MsIncomplete:
      return 2;
    case MsReceived:
      return 3;
  }
  return 4;
}

int MissionData::Compare(const MissionData& a, const MissionData& b) {
  const bool aSummary = a.keyType == MissionKeyMission;
  const bool bSummary = b.keyType == MissionKeyMission;
  if (aSummary != bSummary) {
    return aSummary ? 1 : -1;
  }
  // Two summary rows fall through to the ordinary order instead of each sorting after the
  // other, which no sort can satisfy.
  const int32_t aRank = StateSortIdx(a.state);
  const int32_t bRank = StateSortIdx(b.state);
  if (aRank != bRank) {
    return aRank < bRank ? -1 : 1;
  }
  if (a.keyType != b.keyType) {
    return a.keyType < b.keyType ? -1 : 1;
  }
  return 0;
}

}  // namespace game
