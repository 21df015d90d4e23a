// The level map over the real back end: which levels the star total opens, the cloud and its
// note, the fruits' silhouettes, the start of a level and what a failed or late start reply
// does, and the replay of a won level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/data/data_service.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "protocol/gs.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_translate.h"
#include "tests/gamestate/player_builders.h"
#include "tests/ui/puzzle_fixture.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/map/map_level_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_result_ui.h"
#include "ui/widgets/text_bt.h"

namespace puzzle_test {
namespace {

using game::GlobalData;
using ui::GlobalUI;
using ui::MapUI;

class MapLevelTest : public PuzzleFixture {};

TEST_F(MapLevelTest, TheStarTotalOpensLevelsAndTheCloudCoversTheRest) {
  struct Case {
    const char* name;
    int appleLevel;  // the one tree's level is the star total
    int visible;     // levels shown
    bool allOpen;
  };
  // The configuration has two levels: the second needs two stars.
  const Case cases[] = {
      {"one star: the first level only", 1, 1, false},
      {"exactly the second level's stars", 2, 2, true},
      {"more than enough", 3, 2, true},
  };
  Open(Farmer());
  MapUI* map = GlobalUI::mapUI();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The map reads the star total of the player state each time it is shown.
    GlobalData::PlantTreeWithType(1)->set_level(c.appleLevel);
    map->BuildMapUI();
    ASSERT_EQ(map->mapLevelList.size(), static_cast<size_t>(MapUI::kLevelSlots));
    for (int j = 0; j < MapUI::kLevelSlots; ++j) {
      EXPECT_EQ(map->mapLevelList[static_cast<size_t>(j)]->node()->activeSelf(), j < c.visible)
          << "level " << j;
    }
    const int u = c.visible - 1;
    EXPECT_EQ(map->cloudParent->anchoredPosition().y, MapUI::kCloudY[static_cast<size_t>(u)]);
    EXPECT_EQ(map->futureObj->activeSelf(), c.allOpen);
    EXPECT_EQ(map->unlockObj->activeSelf(), !c.allOpen);
    if (c.allOpen) {
      EXPECT_EQ(ui_test::TextOf(map->futureText->node()),
                sdk::ZylTranslate::Translate("kWaitUpdate"));
    } else {
      EXPECT_EQ(ui_test::TextOf(map->starText->node()), "2");
      EXPECT_EQ(ui_test::TextOf(map->unlockText->node()),
                sdk::ZylTranslate::Translate("kUnlock", ""));
    }
    // The content reaches 400 above the cloud, at least the view's height, and shows its bottom.
    const float view = map->mapScroll->node()->sizeDelta().y;
    const float height = std::max(MapUI::kCloudY[static_cast<size_t>(u)] + 400, view);
    EXPECT_FLOAT_EQ(map->mapContent->sizeDelta().y, height);
    EXPECT_FLOAT_EQ(map->mapContent->anchoredPosition().y, height - view);
  }
}

TEST_F(MapLevelTest, AFruitShowsInColourOnceItsTreeOrASaplingIsHeld) {
  protocol::Player player = Farmer();
  game_test::Stock(player, 3, 1);  // a lemon sapling waits in the warehouse
  Open(player);
  MapUI* map = OpenMap();
  const ui::MapLevelUI* first = map->mapLevelList.front();
  ASSERT_EQ(first->fruitList.size(), 3u);
  const platform::Color colour{1, 1, 1, 1};
  const platform::Color silhouette{0, 0, 0, 0.5f};
  EXPECT_EQ(first->fruitList[0]->color(), colour);      // the apple tree is planted
  EXPECT_EQ(first->fruitList[1]->color(), silhouette);  // no grape yet
  EXPECT_EQ(first->fruitList[2]->color(), colour);      // the lemon sapling
  EXPECT_EQ(ui_test::TextOf(first->plantText->node()), sdk::ZylTranslate::Translate("UIPlant"));
  for (const sdk::ZylButton* test : first->fruitTestList) {
    EXPECT_FALSE(test->node()->activeSelf());
  }
  Tap(map->backBT->node());
  EXPECT_FALSE(map->node()->activeSelf());
}

TEST_F(MapLevelTest, AFailedStartLeavesTheMapOpenWithTheRefusal) {
  protocol::Player player = Farmer();
  player.set_energy_ts(1'800'000'000);  // energy was just spent to the last point
  Open(player);
  MapUI* map = GlobalUI::mapUI();
  map->BuildMapUI();
  ASSERT_EQ(GlobalData::EnergyNow(), 0);
  map->StartPuzzle(0);
  Replied();
  Step(0.1);
  EXPECT_TRUE(map->node()->activeSelf());
  EXPECT_FALSE(GlobalUI::puzzle()->node()->activeSelf());
  EXPECT_TRUE(ui::GlobalTips::tipLiteAnimate());
  EXPECT_EQ(ui_test::TextOf(ui::GlobalTips::tips()->tipLiteText->node()),
            sdk::ZylTranslate::Translate("Error2004"));
  EXPECT_TRUE(Operations(protocol::StartSow).empty());
}

TEST_F(MapLevelTest, AStartReplyAfterARestartOpensNothing) {
  Open(Farmer());
  MapUI* map = OpenMap();
  map->StartPuzzle(0);
  // The game restarts before the reply: the panels go, a new registry comes.
  GlobalUI::ClearGlobalUI();
  Step(0.1);
  ASSERT_NE(GlobalUI::CreateGlobalUI(holder_->canvas()), nullptr);
  Replied();
  Step(0.1);
  EXPECT_EQ(GlobalUI::PanelView(GlobalUI::Panel::puzzle), nullptr);
  EXPECT_EQ(Operations(protocol::StartSow).size(), 1u);
}

TEST_F(MapLevelTest, ReplayingAWonLevelSendsItsFinishThenANewStart) {
  protocol::Player player = Farmer();
  game_test::Plant(player, 2, 1, 0);  // the grape tree brings the replay button
  Open(player);
  OpenMap();
  ui::Puzzle* puzzle = nullptr;
  for (int attempt = 0; attempt < 10 && puzzle == nullptr; ++attempt) {
    puzzle = StartLevel(0);
    ASSERT_NE(puzzle, nullptr);
    if (!Win()) {
      Tap(puzzle->backBT->node());
      Tap(GlobalUI::puzzleResultUI()->backBT->node());
      Replied();
      puzzle = nullptr;
    }
  }
  ASSERT_NE(puzzle, nullptr) << "the greedy player lost every board";
  const uint64_t won = puzzle->puzzleSerial();
  ui::PuzzleResultUI* result = GlobalUI::puzzleResultUI();
  ASSERT_TRUE(result->puzzleBT->node()->activeSelf());
  const size_t starts = Operations(protocol::StartSow).size();
  Tap(result->puzzleBT->node());
  Replied();
  Step(0.6);
  EXPECT_EQ(Operations(protocol::FinishSow).size(), 1u);
  EXPECT_EQ(Operations(protocol::StartSow).size(), starts + 1);
  // The op log keeps the order: the finish before the new start.
  std::vector<int32_t> order;
  for (const auto& entry : backend::DataService::DB().GetAllOpLog(pid_)) {
    if (entry.MsgId == protocol::FinishSow || entry.MsgId == protocol::StartSow) {
      order.push_back(entry.MsgId);
    }
  }
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], protocol::FinishSow);
  EXPECT_EQ(order.back(), protocol::StartSow);
  EXPECT_NE(puzzle->puzzleSerial(), won);
  EXPECT_TRUE(puzzle->node()->activeSelf());
  EXPECT_FALSE(result->node()->activeSelf());
}

}  // namespace
}  // namespace puzzle_test
