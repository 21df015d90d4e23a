// Fast time, the activity and the offline-income report over the real back end and rule
// scripts: waiting for the sync data, the uses left, starting as a free use, through the reward
// button or (the activity) for diamonds, the refusals, one start per tap while it waits, the
// countdown; the report's order, gold and total.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "tests/gamestate/player_builders.h"
#include "tests/ui/panels_fixture.h"
#include "ui/boost/activity_ui.h"
#include "ui/boost/boost_entries.h"
#include "ui/boost/fast_ui.h"
#include "ui/boost/offline_list_cell.h"
#include "ui/boost/offline_list_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using protocol::Player;

// Handed to Sent together with the request's type to pick out the matching requests.
constexpr int32_t kFastTime = 14;
constexpr int32_t kStartSow = 23;
// Serves both as the activity's type and as the key of its use counters in the player's data.
constexpr int32_t kActivityFruit = 1001;

// Shared steps for the three panels: make a player with given counters, start the panels, and feed
// in the sync data. started_ counts the calls of the handler given to fast time, so a test can
// tell a start from a refusal.
class BoostTest : public ui_test::PanelsFixture {
 protected:
  // The start of the current day in seconds, while kNow is in milliseconds. For example, second
  // 200,000 is 27,200 past a multiple of 86,400, which gives 172,800.
  static constexpr int64_t kDay = kNow / 1000 - kNow / 1000 % 86'400;

  // A player whose daily counters stand as given (the day's refresh is done).
  static Player Counted(int32_t freeUsed, int32_t adsUsed) {
    Player player;
    game_test::Plant(player, 1, 2, kNow - 50'000);
    player.set_fast_time_times_free(freeUsed);
    player.set_fast_time_times(adsUsed);
    (*player.mutable_last_op_at())["refresh"] = kDay;
    return player;
  }
  // Opens fast time and answers the sync data as the home screen's refresh does.
  FastUI* OpenFast(const Player& player) {
    // The panels must be started before the registry is asked for one, and fast time is built
    // before the sync data arrive, the same order as in play.
    StartPanels(player);
    FastUI* fast = GlobalUI::fastUI();
    fast->BuildFastUI([this] { ++started_; });
    FetchSync(fast);
    return fast;
  }
  // Returns nothing because a fatal assertion needs a void function. A failure in here ends this
  // method and not the test that called it.
  void FetchSync(FastUI* fast) {
    GlobalData::nextRefreshTime() = -1;
    // The reply writes to this local through a reference, so the wait below has to see the reply
    // before the method returns.
    bool done = false;
    game::GlobalRequest::RequestRefreshTime(
        [fast, &done](bool ok, const protocol::GetRefreshAtAndSyncDataResp&) {
          if (ok) {
            fast->UpdateWithRefrashTime(0);
          }
          done = true;
        });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    Frames(2);
  }
  int started_ = 0;
};

TEST_F(BoostTest, TheHomeScreensEntriesOpenFastTimeAndTheReport) {
  Player player;
  game_test::Plant(player, 1, 2, kNow);
  StartPanels(player);
  // Fills in the functions that the home screen calls, so the panels are opened below without
  // being named by the caller.
  InstallBoostEntries();
  HomeEntries::Get().openFast([] {});
  EXPECT_TRUE(Shown(GlobalUI::fastUI()->node()));
  // Fruit type 1, three pieces. The player has a tree of that type, which is needed for the report
  // to give it a row.
  HomeEntries::Get().openOfflineList({{1, 3}});
  EXPECT_TRUE(Shown(GlobalUI::offlineListUI()->node()));
  EXPECT_EQ(GlobalUI::offlineListUI()->dataList.size(), 1u);
  // The window is in seconds, from a minute ago to an hour ahead, so the activity is running now.
  HomeEntries::Get().openActivity({kNow / 1000 - 60, kNow / 1000 + 3'600, kActivityFruit});
  EXPECT_TRUE(Shown(GlobalUI::activityUI()->node()));
  EXPECT_EQ(GlobalUI::activityUI()->activity.type, kActivityFruit);
  // The entries are shared by the whole process and are emptied so that they do not carry over
  // into other tests.
  HomeEntries::Get() = {};
}

TEST_F(BoostTest, FastTimeWaitsUnderTheOverlayUntilTheSyncDataAreIn) {
  StartPanels(Counted(0, 0));
  FastUI* fast = GlobalUI::fastUI();
  // No sync data have been fetched yet, so the content stays hidden under the waiting overlay. An
  // empty handler is accepted.
  fast->BuildFastUI({});
  EXPECT_FALSE(Shown(fast->content));
  EXPECT_TRUE(Waiting(FastUI::kRefreshLabel));

  FetchSync(fast);
  EXPECT_TRUE(Shown(fast->content));
  EXPECT_FALSE(Waiting(FastUI::kRefreshLabel));
  EXPECT_EQ(ui_test::TextOf(fast->titleText->node()), "Fast Time");
  // Shown as uses left over uses a day, so an unused day reads 3/3 and 2/2.
  EXPECT_EQ(ui_test::TextOf(fast->countFreeText->node()), "3/3");
  EXPECT_EQ(ui_test::TextOf(fast->countAdText->node()), "2/2");
  EXPECT_EQ(ui_test::TextOf(fast->infoText->node()), "Every tree grows 3 times as fast for 120s.");
  EXPECT_EQ(ui_test::TextOf(fast->fastFreeBT->text->node()), "Start");
  // The countdown runs to the end of the day: 27,200 seconds into it, 86,400 - 27,200 = 59,200
  // remain.
  EXPECT_EQ(ui_test::TextOf(fast->refreshText->node()),
            "Refreshes in " + sdk::ZylMath::TimestampToStringNumberS(
                                  static_cast<int32_t>(kDay + 86'400 - kNow / 1000)));
}

// One press of a fast-time button: the uses spent beforehand, the button, and what must be seen
// afterwards.
struct StartCase {
  const char* name;
  int32_t freeUsed;
  int32_t adsUsed;
  bool reward;      // the reward button, else the free one
  bool greyed;      // the pressed button looks spent
  int32_t refusal;  // 0: fast time starts
  const char* freeAfter;
  const char* adsAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class FastStartTest : public BoostTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FastStartTest, StartsFastTimeOrShowsTheRefusal) {
  const StartCase& c = GetParam();
  FastUI* fast = OpenFast(Counted(c.freeUsed, c.adsUsed));
  // The cast gives both arms of the conditional the same pointer type.
  TextBT* pressed = c.reward ? static_cast<TextBT*>(fast->fastAdBT) : fast->fastFreeBT;
  // Greyed is a look and does not disable the button: the spent cases still click it and expect a
  // toast.
  EXPECT_EQ(pressed->button->isChange(), c.greyed);

  pressed->button->Click();
  ASSERT_TRUE(Idle());
  Frames(70);  // past the next redraw of the texts

  // A refusal is decided before anything goes out, so no request is found and the toast is built
  // from the error number alone.
  EXPECT_EQ(Sent<protocol::FastTimeReq>(kFastTime).size(), c.refusal == 0 ? 1u : 0u);
  EXPECT_EQ(started_, c.refusal == 0 ? 1 : 0);
  EXPECT_EQ(GlobalData::IsFastTimeNow(), c.refusal == 0);
  if (c.refusal != 0) {
    EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error" + std::to_string(c.refusal)));
  }
  EXPECT_EQ(ui_test::TextOf(fast->countFreeText->node()), c.freeAfter);
  EXPECT_EQ(ui_test::TextOf(fast->countAdText->node()), c.adsAfter);
  EXPECT_TRUE(Shown(fast->node()));  // the panel stays open either way
}

// Counters are given as used and checked as left. With 1 free and 0 reward uses spent, the reward
// button leaves 2/3 untouched and takes 2/2 to 1/2; a refused press changes neither count.
INSTANTIATE_TEST_SUITE_P(
    Uses, FastStartTest,
    ::testing::Values(StartCase{"free_use", 0, 0, false, false, 0, "2/3", "2/2"},
                      StartCase{"reward_button", 1, 0, true, false, 0, "2/3", "1/2"},
                      StartCase{"free_uses_spent", 3, 0, false, true, 2010, "0/3", "2/2"},
                      StartCase{"reward_uses_spent", 0, 2, true, true, 2010, "3/3", "0/2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Regression: a second press while the start waited for its reply sent a second start, which the
// rules refused with an error toast over the fast time that had just begun.
TEST_F(BoostTest, APressWhileTheStartWaitsSendsNothingMore) {
  FastUI* fast = OpenFast(Counted(0, 0));
  fast->fastFreeBT->button->Click();
  // Pressed before a frame has run, so the first reply cannot be in yet. It is the other button on
  // purpose: the guard has to cover the panel and not just the button that was pressed.
  fast->fastAdBT->button->Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Toast(), "");
  EXPECT_EQ(Sent<protocol::FastTimeReq>(kFastTime).size(), 1u);
  // The reward use must not be charged for the press that was ignored.
  EXPECT_EQ(GlobalData::userData().fast_time_times(), 0);
  EXPECT_EQ(started_, 1);
}

TEST_F(BoostTest, TheFastTimeCountdownIsWrittenOnceASecond) {
  FastUI* fast = OpenFast(Counted(0, 0));
  const std::string first = ui_test::TextOf(fast->refreshText->node());
  // The device clock jumps three seconds without a frame, so the right text differs at once and
  // the frames below show when it is really redrawn: not within 30, but within 70.
  deviceMs_ += 3000;
  Frames(30);
  EXPECT_EQ(ui_test::TextOf(fast->refreshText->node()), first);
  Frames(40);
  EXPECT_NE(ui_test::TextOf(fast->refreshText->node()), first);
}

// The activity's puzzle, paid by a free use, the reward button or diamonds; the puzzles it
// opened, by fruit type and sequence length.
class ActivityTest : public BoostTest {
 protected:
  static Player WithUses(int32_t freeUsed, int32_t adsUsed, int64_t diamonds) {
    Player player = Counted(0, 0);
    player.set_diamond(diamonds);
    // Indexing the map creates the entry. The activity counts its uses per fruit type, apart from
    // the fast-time counters that Counted sets to zero.
    protocol::ActivityTimes& times = (*player.mutable_activities_times())[kActivityFruit];
    times.set_free(freeUsed);
    times.set_ads(adsUsed);
    return player;
  }
  ActivityUI* OpenActivity(const Player& player) {
    StartPanels(player);
    // Replaces the real puzzle with a recorder that keeps the fruit type and the sequence length,
    // so a start can be checked without opening the puzzle screen.
    ActivityUI::SetPuzzleStarter(
        [this](int32_t fruitType, std::vector<uint64_t> sequence, const auto&) {
          opened_.push_back({fruitType, sequence.size()});
        });
    // The sync data are fetched through the fast-time panel, and before the activity is built, so
    // the activity opens with them already in.
    FetchSync(GlobalUI::fastUI());
    ActivityUI* panel = GlobalUI::activityUI();
    panel->BuildActivityUI({kNow / 1000 - 60, kNow / 1000 + 3'600, kActivityFruit});
    Frames(2);
    return panel;
  }
  void TearDown() override {
    // The starter is static and holds a pointer to this fixture, so it has to be cleared before
    // the fixture is destroyed.
    ActivityUI::SetPuzzleStarter({});
    BoostTest::TearDown();
  }
  std::vector<std::pair<int32_t, size_t>> opened_;
};

// One way of paying for the puzzle, with the uses and diamonds before and after.
struct ActivityCase {
  const char* name;
  int32_t freeUsed;
  int32_t adsUsed;
  int64_t diamonds;
  int32_t pay;      // 0 the free button, 1 the reward button, 2 diamonds
  int32_t refusal;  // 0: the puzzle opens
  const char* freeAfter;
  const char* adsAfter;
  int64_t diamondsAfter;
};

void PrintTo(const ActivityCase& c, std::ostream* out) {
  *out << c.name;
}

class ActivityStartTest : public ActivityTest,
                          public ::testing::WithParamInterface<ActivityCase> {};

TEST_P(ActivityStartTest, OpensThePuzzleOrShowsTheRefusal) {
  const ActivityCase& c = GetParam();
  ActivityUI* panel = OpenActivity(WithUses(c.freeUsed, c.adsUsed, c.diamonds));
  // The activity gives one free use, so the count reads 1/1 before it and 0/1 after.
  EXPECT_EQ(ui_test::TextOf(panel->countFreeText->node()), std::to_string(1 - c.freeUsed) + "/1");
  // In the order of the case's pay value, which indexes the array.
  TextBT* const buttons[] = {panel->fastFreeBT, panel->fastAdBT, panel->diamondBT};
  buttons[c.pay]->button->Click();
  ASSERT_TRUE(Idle());
  Frames(2);

  EXPECT_EQ(Sent<protocol::StartSowReq>(kStartSow).size(), c.refusal == 0 ? 1u : 0u);
  if (c.refusal == 0) {
    // Fatal, because the next lines read the first element.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].first, kActivityFruit);
    EXPECT_GT(opened_[0].second, 0u);
  } else {
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error" + std::to_string(c.refusal)));
  }
  EXPECT_EQ(ui_test::TextOf(panel->countFreeText->node()), c.freeAfter);
  EXPECT_EQ(ui_test::TextOf(panel->countAdText->node()), c.adsAfter);
  EXPECT_EQ(GlobalData::userData().diamond(), c.diamondsAfter);
}

// The puzzle costs 20 diamonds: 25 leaves 5, while 19 is refused with error 2002 and stays 19.
// Paying with diamonds works with the free and reward uses spent, and leaves both counts at zero.
INSTANTIATE_TEST_SUITE_P(
    Pay, ActivityStartTest,
    ::testing::Values(ActivityCase{"free_use", 0, 0, 0, 0, 0, "0/1", "2/2", 0},
                      ActivityCase{"reward_button", 1, 0, 0, 1, 0, "0/1", "1/2", 0},
                      ActivityCase{"diamonds", 1, 2, 25, 2, 0, "0/1", "0/2", 5},
                      ActivityCase{"free_use_spent", 1, 0, 0, 0, 2010, "0/1", "2/2", 0},
                      ActivityCase{"too_few_diamonds", 1, 2, 19, 2, 2002, "0/1", "0/2", 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityTest, APressWhileTheStartWaitsSendsNothingMore) {
  // 40 diamonds would cover the price, so the second press is stopped by the waiting start and not
  // by a lack of diamonds. The balance must stay at 40.
  ActivityUI* panel = OpenActivity(WithUses(0, 0, 40));
  panel->fastFreeBT->button->Click();
  panel->diamondBT->button->Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Sent<protocol::StartSowReq>(kStartSow).size(), 1u);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(GlobalData::userData().diamond(), 40);
}

TEST_F(BoostTest, TheOfflineReportListsCommonTypesInOrderWithTheirGoldAndTotal) {
  Player player;
  // Each tree has harvested by itself for the past hour, 3,600,000 milliseconds, so the back end
  // reports income for all three types.
  for (int type : {1, 2, 1001}) {
    auto* tree = game_test::Plant(player, type, 2, kNow - 3'600'000);
    tree->set_can_auto_harvest(true);
    tree->set_auto_harvest_start_at(kNow - 3'600'000);
  }
  StartPanels(player);
  std::map<int32_t, int64_t> fruits;
  bool done = false;
  game::GlobalRequest::RequestOffline([&](bool ok, const protocol::GetOfflineIncomeResp& resp) {
    // A failure here leaves just the callback. done then stays false and the wait below fails the
    // test.
    ASSERT_TRUE(ok);
    // Copied into an ordered map, since the reply is lent for the call and a protobuf map has no
    // fixed order.
    fruits.insert(resp.fruits_num().begin(), resp.fruits_num().end());
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_EQ(fruits.size(), 3u);

  OfflineListUI* report = GlobalUI::offlineListUI();
  report->BuildOfflineListUI(fruits);
  Frames(2);
  EXPECT_EQ(ui_test::TextOf(report->titleText->node()), "While You Were Away");
  ASSERT_EQ(report->dataList.size(), 3u);
  int64_t total = 0;
  const int32_t order[] = {1, 2, 1001};
  for (size_t i = 0; i < 3; ++i) {
    const OfflineListData& row = report->dataList[i];
    EXPECT_EQ(row.fruitType, order[i]);
    EXPECT_EQ(row.count, fruits.at(order[i]));
    // The price is for a tree at level 2, the level planted above, so the row's gold can be worked
    // out independently of the panel.
    EXPECT_EQ(row.gold, row.count * GlobalData::FruitPriceWithType(order[i], 2, false));
    total += row.gold;
    Node* view = report->tableview->CellWithIndex(static_cast<int>(i));
    ASSERT_NE(view, nullptr);
    auto* cell = view->GetComponent<OfflineListCell>();
    EXPECT_EQ(ui_test::TextOf(cell->countText->node()), "×" + std::to_string(row.count));
    EXPECT_EQ(ui_test::TextOf(cell->goldText->node()),
              sdk::ZylMath::CurrencyToString(row.gold, true));
  }
  EXPECT_EQ(report->goldAll, total);
  // The total row reuses the cell of a fruit row but has no fruit to picture, so its icon is
  // hidden.
  EXPECT_FALSE(Shown(report->totalCell->iconImage->node()));
  EXPECT_EQ(ui_test::TextOf(report->totalCell->totalText->node()), "Total");
  EXPECT_EQ(ui_test::TextOf(report->totalCell->goldText->node()),
            sdk::ZylMath::CurrencyToString(total, true));

  TapOn(report->readBT->node());
  EXPECT_FALSE(Shown(report->node()));
}

TEST_F(BoostTest, TheOfflineReportCountsInSixtyFourBitsAndLeavesOutTypesWithoutTrees) {
  Player player;
  game_test::Plant(player, 3, 10, kNow);
  StartPanels(player);
  OfflineListUI* report = GlobalUI::offlineListUI();
  // Above 2,147,483,647, the largest signed 32-bit value, so a count or product narrowed to 32
  // bits would give the wrong gold.
  const int64_t many = 3'000'000'000;
  report->BuildOfflineListUI({{3, many}, {4, 7}});
  // Type 4 has fruit but no tree, so it gets no row, and the total below shows that it adds no
  // gold either.
  ASSERT_EQ(report->dataList.size(), 1u);
  const int64_t gold = many * GlobalData::FruitPriceWithType(3, 10, false);
  EXPECT_EQ(report->dataList[0].gold, gold);
  EXPECT_EQ(report->goldAll, gold);
}

}  // namespace
}  // namespace ui
