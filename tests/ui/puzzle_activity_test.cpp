// The activity panel's puzzle through the starter the puzzle's library installs in the game:
// the activity's special fruit on the board, no replay after the win, and the won chains sent
// by the activity's finish once.
#include <gtest/gtest.h>

#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "protocol/gs.pb.h"
#include "sdk/zyl_button.h"
#include "tests/ui/puzzle_fixture.h"
#include "ui/boost/activity_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_result_ui.h"
#include "ui/widgets/text_bt.h"

namespace puzzle_test {
namespace {

using game::GlobalData;
using ui::GlobalUI;

constexpr int32_t kActivityFruit = 1001;
constexpr int64_t kNowS = 1'800'000'000;

class PuzzleActivityTest : public PuzzleFixture {};

TEST_F(PuzzleActivityTest, TheActivitysFreeStartOpensTheBoardOfItsFruitAndAWinGoesOutOnce) {
  ASSERT_NE(Open(Farmer()), nullptr);
  ui::ActivityUI* panel = GlobalUI::activityUI();
  panel->BuildActivityUI({kNowS - 60, kNowS + 3'600, kActivityFruit});
  Step(0.1);
  panel->fastFreeBT->button->Click();
  Replied();
  Step(0.6);
  ui::Puzzle* puzzle = GlobalUI::puzzle();
  ASSERT_TRUE(puzzle->node()->activeSelf());
  ASSERT_NE(puzzle->manager, nullptr);
  EXPECT_EQ(puzzle->manager->fruitType(), kActivityFruit);
  EXPECT_TRUE(puzzle->isActivity);

  ASSERT_TRUE(Win());
  ui::PuzzleResultUI* result = GlobalUI::puzzleResultUI();
  ASSERT_TRUE(result->victoryObj->activeSelf());
  EXPECT_FALSE(result->puzzleBT->node()->activeSelf()) << "an activity's puzzle has no replay";
  Tap(result->backBT->node());
  Replied();
  EXPECT_EQ(Operations(protocol::FinishSow).size(), 1u);
  EXPECT_EQ(GlobalData::TreeCount(kActivityFruit), 1);
  EXPECT_FALSE(GlobalUI::mapUI()->node()->activeSelf());
}

}  // namespace
}  // namespace puzzle_test
