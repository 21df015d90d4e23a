#include "game/mission/mission_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/game/mission_lines.h"

namespace {

using game::ClassmissionList;
using game::MissionData;
using game::MissionKeyType;
using game::MissionState;
using game_test::Line;

struct RowCase {
  const char* name;
  ClassmissionList line;
  int32_t progress;
  int32_t claimed;  // stored count of claimed stages
  int32_t awardReceivedStage;
  int32_t stageIndex;
  int32_t target;
  MissionState state;
};

const RowCase kRowCases[] = {
    {"NothingClaimed", Line(1, {3, 6, 9}), 2, 0, -1, 0, 3, game::MsIncomplete},
    {"ProgressAtTarget", Line(1, {3, 6, 9}), 3, 0, -1, 0, 3, game::MsCompleted},
    {"NextStageAfterAClaim", Line(1, {3, 6, 9}), 7, 1, 0, 1, 6, game::MsCompleted},
    {"AllClaimedStaysOnLastStage", Line(1, {3, 6, 9}), 9, 3, 2, 2, 9, game::MsReceived},
    {"AllClaimedBelowLastTarget", Line(1, {3, 6, 9}), 4, 3, 2, 2, 9, game::MsIncomplete},
    {"RepeatableFirstPass", Line(2, {5}, true), 5, 0, -1, 0, 5, game::MsCompleted},
    {"RepeatableOnceClaimedBelow", Line(2, {2, 5}, true), 9, 2, 1, 2, 10, game::MsIncomplete},
    {"RepeatableOnceClaimedAt", Line(2, {2, 5}, true), 10, 2, 1, 2, 10, game::MsCompleted},
    {"RepeatableTwiceClaimed", Line(2, {5}, true), 14, 2, 1, 2, 15, game::MsIncomplete},
    {"TargetTruncated", Line(1, {3.9}), 3, 0, -1, 0, 3, game::MsCompleted},
    {"RepeatableTargetSaturates", Line(2, {2e9}, true), 0, 5, 4, 5, 2147483647, game::MsIncomplete},
    {"NegativeClaimCountsAsNone", Line(1, {3, 6}), 0, -7, -1, 0, 3, game::MsIncomplete},
    {"NoStagesShowsClaimed", ClassmissionList{3, false, {}}, 5, 0, -1, -1, 0, game::MsReceived},
};

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class MissionRow : public testing::TestWithParam<RowCase> {};

TEST_P(MissionRow, StateFollowsProgressAndClaims) {
  const RowCase& c = GetParam();
  const MissionData row(c.line, c.progress, c.claimed);
  EXPECT_EQ(row.awardReceivedStage, c.awardReceivedStage);
  EXPECT_EQ(row.stageIndex, c.stageIndex);
  EXPECT_EQ(row.target, c.target);
  EXPECT_EQ(row.state, c.state);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissionRow, testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

MissionData Row(MissionKeyType key, MissionState state) {
  // Progress 0 or 1 against target 1, claimed or not, gives each state.
  const int32_t progress = state == game::MsIncomplete ? 0 : 1;
  const int32_t claimed = state == game::MsReceived ? 1 : 0;
  MissionData row(Line(key, {1}), progress, claimed);
  EXPECT_EQ(row.state, state);
  return row;
}

std::vector<MissionKeyType> Keys(const std::vector<MissionData>& rows) {
  std::vector<MissionKeyType> keys;
  for (const auto& row : rows) {
    keys.push_back(row.keyType);
  }
  return keys;
}

TEST(MissionOrder, ClaimableFirstSummaryLast) {
  std::vector<MissionData> rows = {Row(game::MissionKeyMission, game::MsCompleted),
                                   Row(game::MissionKeyBuyGold, game::MsReceived),
                                   Row(game::MissionKeySow, game::MsIncomplete),
                                   Row(game::MissionKeyFastTime, game::MsCompleted)};
  std::sort(rows.begin(), rows.end(), MissionData::Before);
  EXPECT_EQ(Keys(rows),
            (std::vector<MissionKeyType>{game::MissionKeyFastTime, game::MissionKeySow,
                                         game::MissionKeyBuyGold, game::MissionKeyMission}));
}

TEST(MissionOrder, EqualStatesByKey) {
  std::vector<MissionData> rows = {Row(game::MissionKeyBuyGold, game::MsIncomplete),
                                   Row(game::MissionKeyFastTime, game::MsIncomplete),
                                   Row(game::MissionKeyBuyDiamond, game::MsIncomplete)};
  std::sort(rows.begin(), rows.end(), MissionData::Before);
  EXPECT_EQ(Keys(rows),
            (std::vector<MissionKeyType>{game::MissionKeyFastTime, game::MissionKeyBuyDiamond,
                                         game::MissionKeyBuyGold}));
}

// Two summary rows used to sort each after the other; the ordering must be a strict weak
// ordering over every pair, and a sort of many rows with several summary rows must stay sound.
TEST(MissionOrder, IsAStrictWeakOrderingWithSeveralSummaryRows) {
  std::vector<MissionData> all;
  const MissionState states[] = {game::MsIncomplete, game::MsCompleted, game::MsReceived};
  for (int key = 0; key <= 6; ++key) {
    for (MissionState state : states) {
      all.push_back(Row(static_cast<MissionKeyType>(key), state));
    }
  }
  for (const auto& a : all) {
    EXPECT_EQ(MissionData::Compare(a, a), 0);
    for (const auto& b : all) {
      EXPECT_EQ(MissionData::Compare(a, b), -MissionData::Compare(b, a));
      for (const auto& c : all) {
        if (MissionData::Before(a, b) && MissionData::Before(b, c)) {
          EXPECT_TRUE(MissionData::Before(a, c));
        }
      }
    }
  }
  std::mt19937 rng(7);
  std::vector<MissionData> many;
  for (int i = 0; i < 200; ++i) {
    many.push_back(all[rng() % all.size()]);
    many.push_back(Row(game::MissionKeyMission, states[rng() % 3]));
  }
  std::sort(many.begin(), many.end(), MissionData::Before);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), MissionData::Before));
  const auto firstSummary = std::find_if(many.begin(), many.end(), [](const MissionData& r) {
    return r.keyType == game::MissionKeyMission;
  });
  EXPECT_TRUE(std::all_of(firstSummary, many.end(), [](const MissionData& r) {
    return r.keyType == game::MissionKeyMission;
  }));
}

}  // namespace
