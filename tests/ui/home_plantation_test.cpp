// The plots of the home screen over the real back end and rule scripts: what a plot shows for
// each state of its record, ripening against the server clock, picking by swipe and by the
// automatic harvest and fast time, and the harvest requests that picking sends.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "backend/api/server_time.h"
#include "game/resources/global_csv.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/home_fixture.h"
#include "ui/framework/global_ui.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/home/ripe_percent_ui.h"
#include "ui/home/tree_auto_progress_ui.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace home_test {
namespace {

using game::GlobalData;
using game_test::Plant;
using game_test::Stock;
using protocol::Player;

constexpr int64_t kNow = HomeFixture::kNow;

class PlantationTest : public HomeFixture {
 protected:
  // The ripening period of a tree, as the rules configure it.
  static int64_t Cycle(int32_t type, int32_t level) {
    return GlobalData::MatureTimeMsWithType(type, level, false);
  }
  // The apple tree of the given level whose fruits have been growing for `cycles` periods.
  Player AppleAfter(int32_t level, double cycles) {
    StartBackendOnce();
    Player player;
    Plant(player, 1, level,
          kNow - static_cast<int64_t>(std::llround(cycles * static_cast<double>(Cycle(1, level)))));
    return player;
  }
  // The configuration is the rules': start the back end once to read it, then afresh.
  void StartBackendOnce() {
    if (!backend::LogicInitor::IsInited()) {
      StartBackend();
    }
  }
};

// ---- what a plot shows

struct PlotCase {
  const char* name;
  std::function<void(Player&)> record;
  int32_t type;
  bool shown, tree, prompt, edit;
  const char* fruitName;
};

void PrintTo(const PlotCase& c, std::ostream* out) {
  *out << c.name;
}

const PlotCase kPlotCases[] = {
    {"a planted tree", [](Player& p) { Plant(p, 3, 2, kNow); }, 3, true, true, false, true,
     "Lemon"},
    {"saplings waiting", [](Player& p) { Stock(p, 4, 2); }, 4, true, false, true, false,
     "Strawberry"},
    {"a planted tree with saplings to spare",
     [](Player& p) {
       Plant(p, 2, 1, kNow);
       Stock(p, 2, 3);
     },
     2, true, true, false, true, "Grape"},
    {"the first fruit's plot, empty", [](Player&) {}, 1, true, false, false, false, "Apple"},
    {"another fruit without tree or sapling", [](Player&) {}, 5, false, false, false, false,
     "Coconut"},
    {"a tree of level 0 counts as none", [](Player& p) { Plant(p, 6, 0, kNow); }, 6, false, false,
     false, false, "Peach"},
    {"the left edge plot", [](Player&) {}, 0, true, false, false, false, ""},
    {"the right edge plot", [](Player&) {}, -1, true, false, false, false, ""},
};

class PlotStateTest : public PlantationTest, public ::testing::WithParamInterface<PlotCase> {};

TEST_P(PlotStateTest, ShowsTheRecordsState) {
  const PlotCase& c = GetParam();
  Player player;
  c.record(player);
  ASSERT_NE(Open(player), nullptr);
  ui::PlantationUI* plot = Plot(c.type);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->node()->activeSelf(), c.shown);
  EXPECT_EQ(plot->treeUI->node()->activeSelf(), c.tree);
  EXPECT_EQ(plot->plantTreeUI->node()->activeSelf(), c.prompt);
  EXPECT_EQ(plot->editBT->activeSelf(), c.edit);
  EXPECT_EQ(plot->fruitName->text(), c.fruitName);
  // A shown plot of a fruit type is a page; the edge plots never are.
  const auto& pages = main_->plantationActiveList;
  const bool page = std::find(pages.begin(), pages.end(), plot) != pages.end();
  EXPECT_EQ(page, c.shown && c.type >= 1);
}

INSTANTIATE_TEST_SUITE_P(Records, PlotStateTest, ::testing::ValuesIn(kPlotCases));

// ---- ripening against the server clock

struct RipeCase {
  const char* name;
  int32_t level;
  double cycles;  // periods since the ripening start
  int ripe;       // fruits shown ripe
  bool ring;      // the ring shows
  double fill;    // its fill, when it shows
};

void PrintTo(const RipeCase& c, std::ostream* out) {
  *out << c.name;
}

const RipeCase kRipeCases[] = {
    {"just planted", 3, 0, 0, true, 0},
    {"two and a half periods", 3, 2.5, 2, true, 0.5},
    {"one period exactly", 3, 1, 1, true, 0},
    {"more periods than fruits", 3, 100, 3, false, 0},
    {"every fruit of a full-grown tree", 10, 10.25, 10, false, 0},
    {"a ripening start in the future", 3, -1.5, 0, true, -0.5},
};

class RipeningTest : public PlantationTest, public ::testing::WithParamInterface<RipeCase> {};

TEST_P(RipeningTest, RipensWhatIsDue) {
  const RipeCase& c = GetParam();
  ASSERT_NE(Open(AppleAfter(c.level, c.cycles)), nullptr);
  ui::TreeUI* tree = Tree(1);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(RipeShown(tree), c.ripe);
  EXPECT_EQ(tree->RipeCountNow(), c.ripe);
  EXPECT_EQ(static_cast<int>(tree->fruitList.size()), c.level);
  EXPECT_EQ(tree->ripePerUI->node()->activeSelf(), c.ring);
  if (c.ring) {
    ASSERT_NE(tree->fruitRiping, nullptr);
    EXPECT_FALSE(tree->fruitRiping->isRipe);
    EXPECT_EQ(tree->ripePerUI->node()->anchoredPosition(),
              tree->fruitRiping->node()->anchoredPosition());
    EXPECT_NEAR(tree->ripePerUI->perImage->fillAmount(), std::max(0.0, c.fill), 0.01);
  }
  // Nothing is picked by itself without the automatic harvest.
  EXPECT_TRUE(Harvests().empty());
}

INSTANTIATE_TEST_SUITE_P(Clock, RipeningTest, ::testing::ValuesIn(kRipeCases));

TEST_F(PlantationTest, FruitsHangAtTheTablesPointsOfTheLevel) {
  ASSERT_NE(Open(AppleAfter(7, 0)), nullptr);
  const auto& points = game::GlobalCSV::fruitPosDic().at(1)[6];
  ui::TreeUI* tree = Tree(1);
  ASSERT_EQ(tree->fruitList.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(tree->fruitList[i]->node()->anchoredPosition(), points[i]) << i;
    EXPECT_EQ(tree->fruitList[i]->node()->sizeDelta(), (platform::Vec2{100, 100}));
  }
}

TEST_F(PlantationTest, TheRingsFruitRipensNextAndPopsBeforeItCanBePicked) {
  ASSERT_NE(Open(AppleAfter(3, 0.9)), nullptr);
  ui::TreeUI* tree = Tree(1);
  ui::FruitUI* next = tree->fruitRiping;
  ASSERT_NE(next, nullptr);
  const float before = tree->ripePerUI->perImage->fillAmount();
  EXPECT_NEAR(before, 0.9, 0.01);
  Step(0.1 * static_cast<double>(Cycle(1, 3)) / 1000 + 0.05);
  EXPECT_TRUE(next->isRipe);
  EXPECT_TRUE(next->isAnimate) << "it pops in for 0.35 s";
  EXPECT_FALSE(next->DoPick()) << "a popping fruit cannot be picked";
  EXPECT_NE(tree->fruitRiping, next) << "the ring moved on to another unripe fruit";
  Step(0.4);
  EXPECT_FALSE(next->isAnimate);
  EXPECT_FLOAT_EQ(next->node()->localScale().x, 1);
}

// ---- picking

TEST_F(PlantationTest, ASwipeOverTheRipeFruitsPicksEachWithItsOwnHarvest) {
  Player player = AppleAfter(3, 3.5);
  player.set_gold(100);
  ASSERT_NE(Open(player), nullptr);
  ui::TreeUI* tree = Tree(1);
  ASSERT_EQ(RipeShown(tree), 3);
  Replied();
  const int32_t price = GlobalData::FruitPriceWithType(1, 3, false);
  const int64_t gold = GlobalData::userData().gold();
  // Press above the tree base line, then sweep through each fruit in turn.
  Down(Where(tree->fruitList[0]) + platform::Vec2{0, 40});
  Step(1.0 / 60);
  for (ui::FruitUI* fruit : std::vector<ui::FruitUI*>(tree->fruitList)) {
    Move(Where(fruit));
    Step(1.0 / 60);
  }
  // Replies may already be folding in here (see below), so the picks are counted by the fruits
  // they threw.
  EXPECT_EQ(main_->fruitParent->childCount(), 3) << "every fruit went at the touch";
  Up(Where(tree->fruitList.back()));
  Replied();
  // Each reply puts the record where the rules left it after that pick, so a fruit may show
  // again for a moment while later replies are out; the last reply takes it off again.
  Step(0.5);
  // The record ripens afresh from the last pick: what ripened beyond the tree's three fruits
  // is lost.
  EXPECT_EQ(RipeShown(tree), 0);
  EXPECT_EQ(tree->RipeCountNow(), 0);
  const int64_t now = backend::ServerTime::GetServerTime();
  EXPECT_LT(now - tree->treeData->last_fruit_mature_time(), Cycle(1, 3) / 10);
  const auto harvests = Harvests();
  ASSERT_EQ(harvests.size(), 3u);
  for (const auto& harvest : harvests) {
    EXPECT_EQ(harvest.type(), 1);
    EXPECT_EQ(harvest.num(), 1);
  }
  EXPECT_EQ(GlobalData::userData().gold(), gold + 3 * price);
  EXPECT_EQ(Stored().gold(), gold + 3 * price);
  ExpectClientAgrees("the swipe");
  // The view keeps the player state's own record.
  EXPECT_EQ(tree->treeData, GlobalData::PlantTreeWithType(1));
  // And each pick threw its fruit and its price, which go away when their animations end.
  EXPECT_GT(main_->fruitParent->childCount(), 0);
  EXPECT_GT(main_->textParent->childCount(), 0);
  Step(2);
  EXPECT_EQ(main_->fruitParent->childCount(), 0);
  EXPECT_EQ(main_->textParent->childCount(), 0);
}

TEST_F(PlantationTest, ATouchReachesAFruitWithinOneAndAHalfRadiiOnBothAxes) {
  struct Reach {
    platform::Vec2 offset;
    bool picks;
  };
  const Reach reaches[] = {
      {{75, 75}, true},      {{-75, -75}, true}, {{75.01f, 0}, false},
      {{0, -75.01f}, false}, {{74, -74}, true},  {{-80, 10}, false},
  };
  ASSERT_NE(Open(AppleAfter(1, 1.5)), nullptr);
  ui::TreeUI* tree = Tree(1);
  ui::FruitUI* fruit = tree->fruitList.front();
  for (const Reach& r : reaches) {
    fruit->DoRipe(false);
    tree->fruitNoneList.clear();
    tree->CheckPick(Where(fruit) + r.offset, false);
    EXPECT_EQ(!fruit->isRipe, r.picks) << r.offset.x << ", " << r.offset.y;
  }
}

TEST_F(PlantationTest, APickAllWithoutRipeFruitStillAsksForEveryDueFruit) {
  ASSERT_NE(Open(AppleAfter(3, 0.2)), nullptr);
  Replied();
  Tree(1)->CheckPick({0, 0}, true);
  Replied();
  const auto harvests = Harvests();
  ASSERT_EQ(harvests.size(), 1u);
  EXPECT_EQ(harvests[0].num(), 0);
}

TEST_F(PlantationTest, TheAutomaticHarvestPicksEveryRipeFruitWithOneRequest) {
  StartBackendOnce();
  const int64_t cycle = Cycle(1, 3);
  Player player;
  protocol::PlantingTree* apple = Plant(player, 1, 3, kNow - cycle / 2);
  apple->set_can_auto_harvest(true);
  apple->set_auto_harvest_start_at(kNow);
  ASSERT_NE(Open(player), nullptr);
  Replied();  // the start's offline income, before which nothing is picked
  EXPECT_FALSE(main_->isOfflineing);
  ui::TreeUI* tree = Tree(1);
  const size_t before = Harvests().size();
  const int64_t gold = GlobalData::userData().gold();
  Step(static_cast<double>(cycle) / 1000, 0.05);
  Replied();
  const auto harvests = Harvests();
  ASSERT_EQ(harvests.size(), before + 1);
  EXPECT_EQ(harvests.back().num(), 0);
  EXPECT_EQ(GlobalData::userData().gold(), gold + GlobalData::FruitPriceWithType(1, 3, false));
  // The fruit that popped in is taken off once its pop ends, with no request of its own; the
  // ring goes on showing the next fruit's progress.
  Step(0.5);
  EXPECT_EQ(RipeShown(tree), 0);
  EXPECT_EQ(Harvests().size(), before + 1);
  EXPECT_TRUE(tree->ripePerUI->node()->activeSelf());
}

TEST_F(PlantationTest, WhileTheStartsOfflineIncomeWaitsNothingIsPickedAutomatically) {
  StartBackendOnce();
  const int64_t cycle = Cycle(1, 3);
  Player player;
  protocol::PlantingTree* apple = Plant(player, 1, 3, kNow - 3 * cycle - cycle / 2);
  apple->set_can_auto_harvest(true);
  apple->set_auto_harvest_start_at(kNow - 3 * cycle);
  StartWith(player);
  // The home screen's first frames run before the offline income's reply.
  main_ = OpenHome(*app_, holder_->canvas());
  ASSERT_NE(main_, nullptr);
  ui::TreeUI* tree = Tree(1);
  EXPECT_TRUE(main_->isOfflineing);
  EXPECT_EQ(RipeShown(tree), 3) << "due fruits ripen";
  EXPECT_TRUE(Harvests().empty()) << "but none is picked";
  // The reply harvested the tree on the server's side of the rules: the fruits it took jump off
  // with their prices, without a request of their own.
  Replied();
  EXPECT_FALSE(main_->isOfflineing);
  Step(0.1);
  EXPECT_EQ(RipeShown(tree), 0);
  EXPECT_TRUE(Harvests().empty());
  EXPECT_GT(main_->textParent->childCount(), 0);
}

TEST_F(PlantationTest, FastTimeRipensFasterPicksAtOnceAndHidesTheRing) {
  StartBackendOnce();
  const int64_t cycle = Cycle(1, 3);
  Player player;
  Plant(player, 1, 3, kNow);
  player.set_fast_time_at(kNow);
  ASSERT_NE(Open(player), nullptr);
  Replied();
  ui::TreeUI* tree = Tree(1);
  EXPECT_FALSE(tree->ripePerUI->node()->activeSelf());
  const size_t before = Harvests().size();
  // A third of a period is a whole one at the rules' speed-up of 3.
  Step(static_cast<double>(cycle) / 3000 + 0.1, 0.05);
  Replied();
  const auto harvests = Harvests();
  ASSERT_EQ(harvests.size(), before + 1);
  EXPECT_EQ(harvests.back().num(), 0);
  // The sway steps ten times faster: several steps passed within the third of a period.
  EXPECT_GT(tree->rotateIndex, 20);
}

// ---- the automatic harvest's remaining time, for the tree panels

TEST_F(PlantationTest, TheHarvestBarShowsTheTimeLeftWhileItRuns) {
  ASSERT_NE(Open(AppleAfter(3, 0)), nullptr);
  const int64_t duration = GlobalData::AutoPickMsDuration(false);
  ui::TreeAutoProgressUI* bar =
      ui::AddTreeAutoProgressUI(holder_->canvas(), "autoProgress", 300, 40);
  struct Run {
    const char* name;
    bool unlocked;
    int64_t startedAgo;
    bool shown;
  };
  const Run runs[] = {
      {"not unlocked", false, 0, false},
      {"a quarter gone", true, duration / 4, true},
      {"ran out", true, duration, false},
      {"long over", true, 10 * duration, false},
  };
  for (const Run& run : runs) {
    protocol::PlantingTree tree;
    tree.set_type(1);
    tree.set_level(3);
    tree.set_can_auto_harvest(run.unlocked);
    tree.set_auto_harvest_start_at(kNow - run.startedAgo);
    EXPECT_EQ(bar->UpdateProgress(&tree), run.shown) << run.name;
    EXPECT_EQ(bar->node()->activeSelf(), run.shown) << run.name;
    if (run.shown) {
      const int64_t left = duration - run.startedAgo;
      EXPECT_EQ(bar->progressUI->progressText->text(),
                sdk::ZylMath::TimestampToStringS(static_cast<int>(left / 1000), 0));
      EXPECT_FLOAT_EQ(bar->progressUI->progressMask->size().x, 300 * 0.75f);
    }
  }
}

// ---- faults a late reply or a broken configuration must not turn into a crash

TEST_F(PlantationTest, AHarvestReplyAfterARestartFindsItsTreeGone) {
  ASSERT_NE(Open(AppleAfter(3, 3)), nullptr);
  Replied();
  Tree(1)->CheckPick({0, 0}, true);
  ui::GlobalUI::ClearGlobalUI();  // the restart destroys every panel before the reply
  Step(1.0 / 60);
  Replied();
  EXPECT_EQ(Harvests().size(), 1u);
  EXPECT_EQ(Stored().planting_trees().at(1).level(), 3);
}

TEST_F(PlantationTest, AnUpgradeWithoutItsTreeIsRefused) {
  platform_test::LogCapture log;
  ASSERT_NE(Open(AppleAfter(2, 0)), nullptr);
  ui::TreeUI* tree = Tree(1);
  tree->UpgradeTree(nullptr);
  EXPECT_FALSE(tree->isUpgradeIng);
  EXPECT_EQ(tree->treeData, GlobalData::PlantTreeWithType(1));
  ui::TreeAutoProgressUI progress;
  EXPECT_FALSE(progress.UpdateProgress(nullptr));
}

// The speed-up of fast time truncates to 0: the period would be divided by zero; instead
// nothing is ever due while it lasts.
TEST_F(PlantationTest, ASpeedUpThatTruncatesToZeroRipensNothing) {
  const std::filesystem::path config = client_.path() / "lua" / "config.lua.out";
  std::stringstream text;
  text << std::ifstream(config).rdbuf();
  std::string scripts = text.str();
  const std::string from = "fasttimeSpeedUp = 3,";
  ASSERT_NE(scripts.find(from), std::string::npos);
  scripts.replace(scripts.find(from), from.size(), "fasttimeSpeedUp = 0.5,");
  std::ofstream(config) << scripts;
  Player player;
  Plant(player, 1, 3, kNow - 10'000'000);
  player.set_fast_time_at(kNow);
  ASSERT_NE(Open(player), nullptr);
  ui::TreeUI* tree = Tree(1);
  Step(2);
  EXPECT_EQ(RipeShown(tree), 0);
  EXPECT_FALSE(tree->ripePerUI->node()->activeSelf());
}

}  // namespace
}  // namespace home_test
