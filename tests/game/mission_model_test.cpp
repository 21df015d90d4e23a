#include "game/mission/mission_model.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/game/mission_lines.h"

namespace {

using game::Classmissions;
using game::MissionModel;
using game::ProgressivelyMissions;
using game_test::Line;

// Daily: fast time (3, 6), sow (repeatable 2), summary (4). Achievements: buy gold (10).
// New player: sow (1).
std::vector<Classmissions> Config() {
  return {
      Classmissions{{Line(1, {3, 6}), Line(2, {2}, true), Line(6, {4})}},
      Classmissions{{Line(5, {10})}},
      Classmissions{{Line(2, {1})}},
  };
}

class MissionModelTest : public testing::Test {
 protected:
  void SetUp() override {
    model_.AddMissionDataChangedHandle([this] { ++events_; });
  }

  const game::MissionData& RowOf(int32_t type, size_t index) {
    return model_.allMissionsData.at(type).at(index);
  }

  MissionModel model_;
  int events_ = 0;
};

TEST_F(MissionModelTest, BuildsRowsFromStoredProgress) {
  std::map<int32_t, ProgressivelyMissions> stored;
  stored[1].progress = {{1, 4}, {2, 2}};
  stored[1].awards_received = {{1, 1}};
  model_.initMissionData(game::MissionAll, Config(), stored);
  ASSERT_EQ(model_.allMissionsData.size(), 3u);
  EXPECT_EQ(RowOf(1, 0).state, game::MsIncomplete);  // 4 of 6 after claiming stage 0
  EXPECT_EQ(RowOf(1, 0).target, 6);
  EXPECT_EQ(RowOf(1, 1).state, game::MsCompleted);
  EXPECT_EQ(RowOf(1, 2).currentProgress, 0);
  EXPECT_EQ(RowOf(2, 0).state, game::MsIncomplete);  // a type without stored progress
  EXPECT_TRUE(model_.isMissionCompleteDic.at(1));
  EXPECT_FALSE(model_.isMissionCompleteDic.at(2));
  EXPECT_TRUE(model_.isAnyMissionComplete);
  EXPECT_EQ(events_, 0);
}

TEST_F(MissionModelTest, RebuildOfOneTypeReplacesOnlyItsRows) {
  model_.initMissionData(game::MissionAll, Config(), {});
  std::map<int32_t, ProgressivelyMissions> stored;
  stored[2].progress = {{5, 10}};
  model_.initMissionData(game::MissionAchievement, Config(), stored);
  EXPECT_EQ(RowOf(2, 0).state, game::MsCompleted);
  EXPECT_EQ(RowOf(1, 0).state, game::MsIncomplete);
  EXPECT_TRUE(model_.isAnyMissionComplete);
  // Neither a type outside 1 to 3 nor a missing configuration entry breaks anything.
  model_.initMissionData(game::MissionNone, Config(), stored);
  EXPECT_EQ(model_.allMissionsData.size(), 3u);
  model_.initMissionData(game::MissionNewPlayer, {Config()[0]}, stored);
  EXPECT_TRUE(model_.allMissionsData.at(3).empty());
}

TEST_F(MissionModelTest, ProgressReportsReplaceAndRaiseTheEvent) {
  model_.initMissionData(game::MissionAll, Config(), {});
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeyFastTime, 3);
  EXPECT_EQ(RowOf(1, 0).state, game::MsCompleted);
  EXPECT_TRUE(model_.isMissionCompleteDic.at(1));
  EXPECT_TRUE(model_.isAnyMissionComplete);
  EXPECT_EQ(events_, 1);
  // A report carries the new total: a lower one takes the row back, and never clears a flag.
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeyFastTime, 1);
  EXPECT_EQ(RowOf(1, 0).state, game::MsIncomplete);
  EXPECT_TRUE(model_.isAnyMissionComplete);
  // Unknown keys and types change no row but still raise the event.
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeyBuyEnergy, 9);
  model_.UpdateMissionData(game::MissionAll, game::MissionKeySow, 9);
  EXPECT_EQ(events_, 4);
}

TEST_F(MissionModelTest, NewPlayerRowsSetNoFlag) {
  model_.initMissionData(game::MissionAll, Config(), {});
  model_.UpdateMissionData(game::MissionNewPlayer, game::MissionKeySow, 1);
  EXPECT_EQ(RowOf(3, 0).state, game::MsCompleted);
  EXPECT_FALSE(model_.isMissionCompleteDic.at(3));
  EXPECT_FALSE(model_.isAnyMissionComplete);
  model_.CheckMissionComplete();
  EXPECT_FALSE(model_.isAnyMissionComplete);
}

TEST_F(MissionModelTest, ClaimsWalkTheStages) {
  model_.initMissionData(game::MissionAll, Config(), {});
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeyFastTime, 6);
  model_.FinishMissionData(game::MissionDailyTask, game::MissionKeyFastTime);
  EXPECT_EQ(RowOf(1, 0).stageIndex, 1);
  EXPECT_EQ(RowOf(1, 0).state, game::MsCompleted);  // progress already reaches stage 1
  model_.FinishMissionData(game::MissionDailyTask, game::MissionKeyFastTime);
  EXPECT_EQ(RowOf(1, 0).stageIndex, 1);
  EXPECT_EQ(RowOf(1, 0).state, game::MsReceived);
  EXPECT_FALSE(model_.isMissionCompleteDic.at(1));
  EXPECT_FALSE(model_.isAnyMissionComplete);
  EXPECT_EQ(events_, 3);
}

TEST_F(MissionModelTest, RepeatableStageNeverEndsClaimed) {
  model_.initMissionData(game::MissionAll, Config(), {});
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeySow, 5);
  const int32_t targets[] = {4, 6, 8};
  const game::MissionState states[] = {game::MsCompleted, game::MsIncomplete, game::MsIncomplete};
  for (size_t i = 0; i < 3; ++i) {
    model_.FinishMissionData(game::MissionDailyTask, game::MissionKeySow);
    EXPECT_EQ(RowOf(1, 1).target, targets[i]);
    EXPECT_EQ(RowOf(1, 1).state, states[i]);
  }
}

TEST_F(MissionModelTest, SubscribersComeAndGo) {
  model_.initMissionData(game::MissionAll, Config(), {});
  int second = 0;
  MissionModel::HandleId secondId = 0;
  // A subscriber that unsubscribes itself while the event runs.
  secondId = model_.AddMissionDataChangedHandle([&] {
    ++second;
    model_.RemoveMissionDataChangedHandle(secondId);
  });
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeySow, 1);
  model_.UpdateMissionData(game::MissionDailyTask, game::MissionKeySow, 2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(events_, 2);
  model_.ClearHandle();
  model_.FinishMissionData(game::MissionDailyTask, game::MissionKeySow);
  EXPECT_EQ(events_, 2);
}

}  // namespace
