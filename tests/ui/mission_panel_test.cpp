// The missions panel over the real back end and rule scripts: waiting for the daily list, the
// rows and the summary row, the button of each state, claiming with the reward popup, a refused
// claim, one claim per tap while it waits, the go-to buttons, the order of the rows and the
// countdown.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/http/foreground_handler.h"
#include "game/mission/mission_data.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "tests/ui/panels_fixture.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/reward_ui.h"
#include "ui/home/home_entries.h"
#include "ui/mission/mission_entries.h"
#include "ui/mission/mission_ui.h"
#include "ui/mission/missions_ui.h"
#include "ui/shop/shops_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {
namespace {

using game::GlobalData;
using game::MissionData;
using platform::Node;
using protocol::Player;

constexpr int32_t kGetMissionReward = 27;

class MissionTest : public ui_test::PanelsFixture {
 protected:
  static constexpr int64_t kDay = kNow / 1000 - kNow / 1000 % 86'400;

  void SetUp() override {
    PanelsFixture::SetUp();
    // The rules' progress reports reach the rows, as the game's start-up wires them.
    backend::ForegroundHandler::SetMissionProgressHandler([](int32_t type, int32_t key,
                                                             int32_t progress) {
      GlobalData::missionModel().UpdateMissionData(
          static_cast<game::MissionType>(type), static_cast<game::MissionKeyType>(key), progress);
    });
  }
  void TearDown() override {
    backend::ForegroundHandler::SetMissionProgressHandler(nullptr);
    PanelsFixture::TearDown();
    GlobalData::missionModel().allMissionsData.clear();
  }

  // Today's daily progress: mission key to (progress, stages claimed).
  static Player Daily(std::vector<std::tuple<int, int, int>> missions) {
    Player player;
    auto& daily = (*player.mutable_missions())[1];
    daily.set_last_reset_at(kDay);
    for (const auto& [key, progress, claimed] : missions) {
      (*daily.mutable_progress())[key] = progress;
      if (claimed > 0) {
        (*daily.mutable_awards_received())[key] = claimed;
      }
    }
    return player;
  }
  MissionsUI* OpenMissions(const Player& player) {
    StartPanels(player);
    MissionsUI* panel = GlobalUI::missionsUI();
    panel->BuildMissionsUI();
    FetchDaily(panel);
    return panel;
  }
  void FetchDaily(MissionsUI* panel) {
    GlobalData::missionModel().missionRefreshTime[1] = -1;
    bool done = false;
    game::GlobalRequest::RequestMissionsList(
        1, [panel, &done](bool ok, const protocol::GetMissionProgressResp&) {
          if (ok) {
            panel->UpdateWithRefrashTime(1);
          }
          done = true;
        });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    Frames(2);
  }
  // The list's row of the mission key, or the summary row; null when not shown.
  static MissionUI* Row(MissionsUI* panel, int32_t key) {
    if (panel->missionAll != nullptr && panel->missionAll->missionData != nullptr &&
        panel->missionAll->missionData->keyType == key) {
      return panel->missionAll;
    }
    for (int i = 0; i < panel->NumberOfCellsInTableView(); ++i) {
      Node* view = panel->tableView->CellWithIndex(i);
      auto* row = view != nullptr ? view->GetComponent<MissionUI>() : nullptr;
      if (row != nullptr && row->missionData != nullptr && row->missionData->keyType == key) {
        return row;
      }
    }
    return nullptr;
  }
  static std::vector<int32_t> ListedKeys(MissionsUI* panel) {
    std::vector<int32_t> keys;
    for (int i = 0; i < panel->NumberOfCellsInTableView(); ++i) {
      Node* view = panel->tableView->CellWithIndex(i);
      keys.push_back(view->GetComponent<MissionUI>()->missionData->keyType);
    }
    return keys;
  }
};

TEST_F(MissionTest, TheHomeScreensEntryOpensTheMissions) {
  StartPanels(Daily({}));
  InstallMissionEntries();
  HomeEntries::Get().openMissions();
  EXPECT_TRUE(Shown(GlobalUI::missionsUI()->node()));
  HomeEntries::Get() = {};
}

TEST_F(MissionTest, WaitsUnderTheOverlayUntilTheDailyListIsIn) {
  StartPanels(Daily({}));
  MissionsUI* panel = GlobalUI::missionsUI();
  panel->BuildMissionsUI();
  EXPECT_FALSE(Shown(panel->content));
  EXPECT_TRUE(Waiting(MissionsUI::kRefreshLabel));

  FetchDaily(panel);
  EXPECT_TRUE(Shown(panel->content));
  EXPECT_FALSE(Waiting(MissionsUI::kRefreshLabel));
  EXPECT_EQ(ui_test::TextOf(panel->titleText->node()), "Missions");
  // Four daily missions: three in the list, the summary in its own row.
  EXPECT_EQ(panel->NumberOfCellsInTableView(), 3);
  ASSERT_NE(panel->missionAll, nullptr);
  EXPECT_TRUE(Shown(panel->missionAll->node()));
  EXPECT_EQ(panel->missionAll->missionData->keyType, game::MissionKeyMission);
  EXPECT_EQ(ui_test::TextOf(panel->missionAll->title->node()), "Complete 3 daily missions");
  EXPECT_EQ(ui_test::TextOf(panel->refreshText->node()),
            "Refreshes in " + sdk::ZylMath::TimestampToStringNumberS(
                                  static_cast<int32_t>(kDay + 86'400 - kNow / 1000)));
}

TEST_F(MissionTest, EachStateHasItsButton) {
  // Fast time claimable, sowing under way (go-to), energy under way (no go-to), summary claimed.
  MissionsUI* panel = OpenMissions(Daily({{1, 1, 0}, {2, 1, 0}, {4, 0, 0}, {6, 3, 1}}));
  struct Expect {
    int32_t key;
    const char* label;
    bool interactable;
    bool alternate;
    bool greyTint;  // the go-to's grey tint
    const char* progress;
    bool itemsGreyed;
  };
  const Expect rows[] = {{1, "Claim", true, false, false, "1/1", false},
                         {2, "Go", true, false, true, "1/3", false},
                         {4, "In Progress", false, true, false, "0/1", false},
                         {6, "Claimed", false, true, false, "3/3", true}};
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.key);
    MissionUI* row = Row(panel, e.key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ui_test::TextOf(row->button->text->node()), e.label);
    EXPECT_EQ(row->button->button->interactable(), e.interactable);
    EXPECT_EQ(row->button->button->isChange(), e.alternate);
    EXPECT_EQ(row->button->button->targetImage()->color() == platform::Color::Rgba8(210, 210, 210),
              e.greyTint);
    EXPECT_EQ(row->progressUI->progressText->text(), e.progress);
    ASSERT_FALSE(row->items.empty());
    EXPECT_TRUE(Shown(row->items[0]->node()));
    EXPECT_EQ(row->items[0]->iconImage->material() != nullptr, e.itemsGreyed);
  }
  // Claimable first, then under way, then claimed, each by key; the summary apart.
  EXPECT_EQ(ListedKeys(panel), (std::vector<int32_t>{1, 2, 4}));
}

TEST_F(MissionTest, ProgressAboveTheTargetFillsTheBarAndShowsBothNumbers) {
  MissionsUI* panel = OpenMissions(Daily({{2, 12, 0}}));
  MissionUI* row = Row(panel, 2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->progressUI->progressText->text(), "12/3");
  EXPECT_FLOAT_EQ(row->progressUI->progressMask->size().x, row->progressUI->progressBg->size().x);
}

TEST_F(MissionTest, AClaimShowsTheRewardAndTurnsTheRowClaimed) {
  MissionsUI* panel = OpenMissions(Daily({{1, 1, 0}, {2, 3, 0}}));
  const int64_t diamonds = GlobalData::userData().diamond();
  Row(panel, 1)->button->button->Click();
  ASSERT_TRUE(Idle());
  Frames(2);

  const auto sent = Sent<protocol::GetMissionRewardReq>(kGetMissionReward);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].key(), 1);
  EXPECT_EQ(sent[0].type(), 1);
  EXPECT_EQ(GlobalData::userData().diamond(), diamonds + 10);
  RewardUI* reward = GlobalUI::rewardUI();
  ASSERT_TRUE(Shown(reward->node()));
  EXPECT_TRUE(Shown(reward->itemList.at(0)->node()));

  MissionUI* claimed = Row(panel, 1);
  EXPECT_EQ(ui_test::TextOf(claimed->button->text->node()), "Claimed");
  EXPECT_FALSE(claimed->button->button->interactable());
  EXPECT_NE(claimed->items[0]->iconImage->material(), nullptr);
  // The claim counted for the summary, and the claimed row moved behind the claimable one.
  EXPECT_EQ(panel->missionAll->progressUI->progressText->text(), "1/3");
  EXPECT_EQ(ListedKeys(panel), (std::vector<int32_t>{2, 4, 1}));
  ExpectClientAgrees("claim");  // the rows run ahead of the stored missions until a fetch
}

TEST_F(MissionTest, TheSummaryIsClaimedInItsOwnRow) {
  MissionsUI* panel = OpenMissions(Daily({{1, 1, 1}, {2, 3, 1}, {4, 1, 1}, {6, 3, 0}}));
  const std::vector<int32_t> listed = ListedKeys(panel);
  ASSERT_EQ(ui_test::TextOf(panel->missionAll->button->text->node()), "Claim");
  panel->missionAll->button->button->Click();
  ASSERT_TRUE(Idle());
  Frames(2);
  EXPECT_EQ(Sent<protocol::GetMissionRewardReq>(kGetMissionReward).at(0).key(), 6);
  EXPECT_EQ(ui_test::TextOf(panel->missionAll->button->text->node()), "Claimed");
  EXPECT_EQ(ListedKeys(panel), listed);
}

TEST_F(MissionTest, ARefusedClaimChangesNothing) {
  MissionsUI* panel = OpenMissions(Daily({{2, 1, 0}}));
  // The row runs ahead of the rules: it shows the stage reached, the rules know better.
  MissionData* data = Row(panel, 2)->missionData;
  data->currentProgress = 3;
  data->UpdateState();
  panel->ReloadTableView(false, false);
  MissionUI* row = Row(panel, 2);
  ASSERT_EQ(ui_test::TextOf(row->button->text->node()), "Claim");

  row->button->button->Click();
  ASSERT_TRUE(Idle());
  Frames(1);
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error2017"));
  EXPECT_TRUE(Sent<protocol::GetMissionRewardReq>(kGetMissionReward).empty());
  EXPECT_FALSE(Shown(GlobalUI::rewardUI()->node()));
  EXPECT_EQ(ui_test::TextOf(Row(panel, 2)->button->text->node()), "Claim");
}

// Regression: a second press while the claim waited for its reply sent the claim again, which
// the rules refused with an error toast over the reward.
TEST_F(MissionTest, APressWhileTheClaimWaitsSendsNothingMore) {
  MissionsUI* panel = OpenMissions(Daily({{1, 1, 0}}));
  TextBT* button = Row(panel, 1)->button;
  button->button->Click();
  button->button->Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Toast(), "");
  EXPECT_EQ(Sent<protocol::GetMissionRewardReq>(kGetMissionReward).size(), 1u);
}

TEST_F(MissionTest, TheGoToOfABuyingMissionOpensTheShopOverTheMissions) {
  Player player = Daily({});
  // A buying mission that can be gone to; the stand-in's daily buying mission cannot.
  MissionsUI* panel = OpenMissions(player);
  MissionData* data = Row(panel, 4)->missionData;
  data->mission.canGo = true;
  panel->ReloadTableView(false, false);
  MissionUI* row = Row(panel, 4);
  ASSERT_EQ(ui_test::TextOf(row->button->text->node()), "Go");
  row->button->button->Click();
  Frames(1);
  EXPECT_TRUE(Shown(GlobalUI::shopsUI()->node()));
  EXPECT_TRUE(Shown(panel->node()));
}

// Regression: a daily fetch while the panel was open replaced the model's rows, and the summary
// row kept the row it had shown, which the fetch had freed.
TEST_F(MissionTest, AFetchWhileOpenRebuildsTheSummaryRow) {
  MissionsUI* panel = OpenMissions(Daily({{6, 1, 0}}));
  EXPECT_EQ(panel->missionAll->progressUI->progressText->text(), "1/3");
  FetchDaily(panel);
  const auto& rows = GlobalData::missionModel().allMissionsData.at(1);
  EXPECT_EQ(panel->missionAll->missionData, &rows.back());
  EXPECT_EQ(panel->missionAll->progressUI->progressText->text(), "1/3");
}

TEST_F(MissionTest, TheCountdownIsWrittenOnceASecond) {
  MissionsUI* panel = OpenMissions(Daily({}));
  const std::string first = ui_test::TextOf(panel->refreshText->node());
  deviceMs_ += 4000;
  Frames(30);
  EXPECT_EQ(ui_test::TextOf(panel->refreshText->node()), first);
  Frames(40);
  EXPECT_NE(ui_test::TextOf(panel->refreshText->node()), first);
}

// Rows that compare equal keep the order they stand in, however long the list.
TEST(MissionSortTest, EqualRowsKeepTheirOrder) {
  game::ClassmissionList line;
  line.key = game::MissionKeySow;
  line.stages.push_back({100, false, {}});
  std::vector<MissionData> rows;
  for (int i = 0; i < 40; ++i) {
    rows.emplace_back(line, i, 0);  // all under way on the same key: equal for the order
  }
  game::ClassmissionList done = line;
  done.key = game::MissionKeyFastTime;
  rows.emplace_back(done, 100, 0);  // one claimable, last
  MissionsUI::SortRows(rows);
  EXPECT_EQ(rows.front().keyType, game::MissionKeyFastTime);
  for (int i = 1; i <= 40; ++i) {
    EXPECT_EQ(rows[static_cast<size_t>(i)].currentProgress, i - 1);
  }
}

}  // namespace
}  // namespace ui
