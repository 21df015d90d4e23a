// The tutorial's state machine with the real dialog, mask and panels over the real back end: what
// queueing refuses, the lines each step talks, the awaited action and its completion stored in
// the player record, and the mask's place while a step's control is not on screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/guide/game_guide.h"
#include "game/guide/guide_type.h"
#include "game/state/global_data.h"
#include "platform/outside/recording_clients.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_translate.h"
#include "tests/ui/puzzle_fixture.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/hand_ui.h"
#include "ui/home/main_ui.h"
#include "ui/map/map_level_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_result_ui.h"
#include "ui/widgets/text_bt.h"

namespace puzzle_test {
namespace {

using game::GameGuide;
using game::GlobalData;
using game::GuideType;
using ui::GlobalUI;

class GuideTest : public PuzzleFixture {
 protected:
  void SetUp() override {
    PuzzleFixture::SetUp();
    analytics_ = std::make_shared<platform::RecordingAnalytics>();
    sdk::ZylAnalytics::SetClient(analytics_);
  }
  void TearDown() override {
    PuzzleFixture::TearDown();
    sdk::ZylAnalytics::SetClient(nullptr);
  }
  std::shared_ptr<platform::RecordingAnalytics> analytics_;

  // The line the tutorial dialog shows, or "" while it is closed.
  std::string Line() {
    ui::DialogUI* dialog = GlobalUI::dialogUI();
    return dialog->node()->activeSelf() ? ui_test::TextOf(dialog->dialogText->node()) : "";
  }
  static std::string Expected(GuideType step, bool closing, int index) {
    return sdk::ZylTranslate::Translate(GameGuide::DialogKey(step, closing, index),
                                        "<color=#FF5C00>", "</color>");
  }
  // Waits out the dialog's second and taps it.
  void CloseLine() {
    Step(1.1);
    Tap(GlobalUI::dialogUI()->closeMaskBT->node());
    Step(0.1);
  }
  bool MaskShown() {
    platform::Node* mask = GlobalUI::PanelView(GlobalUI::Panel::guideMaskUI);
    return mask != nullptr && mask->activeSelf();
  }
  static void Complete(protocol::Player& player, GuideType step) {
    (*player.mutable_client_setting())[game::GuideTypeName(step)] = 1;
  }
  static bool Stored(const protocol::Player& record, GuideType step) {
    return record.client_setting().contains(game::GuideTypeName(step));
  }
  // A chain of three that starts under the first chain's swipe (row 0, columns 1 to 4).
  static std::optional<Chain> SwipeChain(const game::PuzzleManager& board) {
    for (int32_t c = 1; c <= 4; ++c) {
      const int32_t type = board.PuzzleInfoAt(c, 0)->puzzleType;
      for (const auto& second :
           board.PuzzleInfoListAroundPuzzleInfo(board.PuzzleInfoAt(c, 0), false)) {
        if (second->puzzleType != type) {
          continue;
        }
        for (const auto& third : board.PuzzleInfoListAroundPuzzleInfo(second, false)) {
          if (third->puzzleType == type && !(third->x == c && third->y == 0)) {
            return Chain{{c, 0}, {second->x, second->y}, {third->x, third->y}};
          }
        }
      }
    }
    return std::nullopt;
  }
  // Reaches the first chain's awaited action on a board of the first level.
  ui::Puzzle* AwaitFirstChain() {
    EXPECT_TRUE(GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirst));
    GameGuide::FinishGuideDialog(GuideType::GuidePuzzleFirst, false);
    OpenMap();
    ui::Puzzle* puzzle = StartLevel(0);
    if (puzzle != nullptr) {
      CloseLine();
      CloseLine();
      EXPECT_TRUE(GameGuide::IsGuide(GuideType::GuidePuzzleFirstStart));
      Step(0.1);
    }
    return puzzle;
  }
};

TEST_F(GuideTest, QueueingRefusesWhatIsDoneWaitingOrNotYetDue) {
  struct Case {
    const char* name;
    std::function<void(protocol::Player&)> setUp;
    std::function<void()> before;  // runs on the open home screen
    GuideType step;
    bool queued;
  };
  const Case cases[] = {
      {"a new player's first step", nullptr, nullptr, GuideType::GuidePuzzleFirst, true},
      {"a completed step", [](protocol::Player& p) { Complete(p, GuideType::GuidePuzzleFirst); },
       nullptr, GuideType::GuidePuzzleFirst, false},
      {"a queued step", nullptr, [] { GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirst); },
       GuideType::GuidePuzzleFirst, false},
      {"the awaited step", nullptr,
       [] {
         GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirst);
         GameGuide::FinishGuideDialog(GuideType::GuidePuzzleFirst, false);
       },
       GuideType::GuidePuzzleFirst, false},
      {"the step whose closing lines are due", nullptr,
       [] {
         GameGuide::DoGuideProgress(GuideType::GuidePlantTree);
         GameGuide::FinishGuideDialog(GuideType::GuidePlantTree, false);
         GameGuide::FinishGuideAction(GuideType::GuidePlantTree);
         GlobalData::userData().mutable_client_setting()->erase("GuidePlantTree");
       },
       GuideType::GuidePlantTree, false},
      {"the second puzzle before the planting", nullptr, nullptr, GuideType::GuidePuzzleSecond,
       false},
      {"the second puzzle after it",
       [](protocol::Player& p) { Complete(p, GuideType::GuidePlantTree); }, nullptr,
       GuideType::GuidePuzzleSecond, true},
      {"no step", nullptr, nullptr, GuideType::GuideNone, false},
      {"past the last step", nullptr, nullptr, GuideType::GuideAll, false},
  };
  // The back end runs: a completion goes out as a request.
  Open(Newcomer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameGuide::ResetForTest();
    protocol::Player player = Newcomer();
    if (c.setUp) {
      c.setUp(player);
    }
    GlobalData::InitFromServer(player);
    if (c.before) {
      c.before();
    }
    const auto queue = GameGuide::guideDialogList();
    const GuideType awaited = GameGuide::guideAction();
    EXPECT_EQ(GameGuide::DoGuideProgress(c.step), c.queued);
    if (!c.queued) {
      EXPECT_EQ(GameGuide::guideDialogList(), queue);
      EXPECT_EQ(GameGuide::guideAction(), awaited);
    }
  }
}

TEST_F(GuideTest, ANewPlayersFirstStepsRunInOrderAndAreStoredInTheRecord) {
  Open(Newcomer());
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirst));
  Step(0.1);
  EXPECT_EQ(Line(), Expected(GuideType::GuidePuzzleFirst, false, 0));
  EXPECT_FALSE(MaskShown());
  // A tap during the dialog's first second is ignored.
  Tap(GlobalUI::dialogUI()->closeMaskBT->node());
  EXPECT_NE(Line(), "");
  CloseLine();
  EXPECT_TRUE(GameGuide::IsGuide(GuideType::GuidePuzzleFirst));
  // The mask points at the puzzle button, then at the first level.
  Step(0.1);
  ASSERT_TRUE(MaskShown());
  ui::GuideMaskUI* mask = GlobalUI::guideMaskUI();
  EXPECT_EQ(mask->maskRect->sizeDelta().x, main_->puzzleBT->node()->size().x);
  OpenMap();
  Step(0.1);
  ui::MapUI* map = GlobalUI::mapUI();
  const platform::Node* first = map->mapLevelList.front()->node();
  EXPECT_NEAR(mask->maskRect->sizeDelta().x, first->size().x * map->mapScale, 0.01);
  ui::Puzzle* puzzle = StartLevel(0);
  ASSERT_NE(puzzle, nullptr);
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuidePuzzleFirst"));

  // The board: two lines, then the swipe over row 0 from column 1 to column 4, its hole open
  // over those four pieces or, when no chain starts there, over the whole board.
  EXPECT_EQ(Line(), Expected(GuideType::GuidePuzzleFirstStart, false, 0));
  CloseLine();
  EXPECT_EQ(Line(), Expected(GuideType::GuidePuzzleFirstStart, false, 1));
  CloseLine();
  EXPECT_TRUE(GameGuide::IsGuide(GuideType::GuidePuzzleFirstStart));
  Step(0.1);
  ASSERT_TRUE(MaskShown());
  const std::optional<Chain> swipe = SwipeChain(*puzzle->manager);
  EXPECT_EQ(mask->maskRect->sizeDelta().x, swipe ? 440 : 660);
  EXPECT_EQ(mask->maskRect->sizeDelta().y, swipe ? 110 : 550);
  EXPECT_FALSE(mask->handUI->isScale);
  Draw(swipe ? *swipe : WinningChains().front());
  // The first chain done: its closing line.
  EXPECT_EQ(GameGuide::guideAction(), GuideType::GuideNone);
  EXPECT_EQ(Line(), Expected(GuideType::GuidePuzzleFirstStart, true, 0));
  CloseLine();
  EXPECT_EQ(Line(), "");
  EXPECT_FALSE(MaskShown());

  Replied();
  const protocol::Player record = PlayFixture::Stored();
  EXPECT_TRUE(Stored(record, GuideType::GuidePuzzleFirst));
  EXPECT_TRUE(Stored(record, GuideType::GuidePuzzleFirstStart));
  EXPECT_FALSE(Stored(record, GuideType::GuidePuzzleFirstEnd));
  // Each stored completion is reported to analytics, labelled with the step's name.
  std::vector<std::string> reported;
  for (const platform::RecordedCall& call : analytics_->calls()) {
    if (call.operation == "LogEvent" && call.arguments.size() >= 2 &&
        call.arguments[0] == "guide") {
      reported.push_back(call.arguments[1]);
    }
  }
  EXPECT_EQ(reported,
            (std::vector<std::string>{"label=GuidePuzzleFirst", "label=GuidePuzzleFirstStart"}));
}

TEST_F(GuideTest, WhileAnActionIsAwaitedNoOtherStepTalksButClosingLinesDo) {
  protocol::Player player = Newcomer();
  Complete(player, GuideType::GuidePuzzleFirst);
  Complete(player, GuideType::GuidePuzzleFirstStart);
  Complete(player, GuideType::GuidePuzzleFirstEnd);
  Open(player);
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuidePlantTree));
  Step(0.1);
  CloseLine();
  ASSERT_TRUE(GameGuide::IsGuide(GuideType::GuidePlantTree));
  // Another step queued meanwhile waits silently.
  protocol::Player& state = GlobalData::userData();
  (*state.mutable_client_setting())["GuidePickFruit"] = 1;
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuideUpgradeTree));
  Step(1.5);
  EXPECT_EQ(Line(), "");
  // The planting done: its closing line talks, then the waiting step.
  GameGuide::FinishGuideAction(GuideType::GuidePlantTree);
  Step(0.1);
  EXPECT_EQ(Line(), Expected(GuideType::GuidePlantTree, true, 0));
  CloseLine();
  EXPECT_EQ(Line(), Expected(GuideType::GuideUpgradeTree, false, 0));
}

TEST_F(GuideTest, DoingAStepThatIsNotAwaitedCompletesItAndKeepsTheAwaitedOne) {
  protocol::Player player = Newcomer();
  Complete(player, GuideType::GuidePuzzleFirst);
  Complete(player, GuideType::GuidePuzzleFirstStart);
  Complete(player, GuideType::GuidePuzzleFirstEnd);
  Complete(player, GuideType::GuidePlantTree);
  Complete(player, GuideType::GuidePuzzleSecond);
  Complete(player, GuideType::GuidePickFruit);
  Complete(player, GuideType::GuideUpgradeTree);
  Complete(player, GuideType::GuidePuzzleThird);
  Open(player);
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuideSlideMove));
  Step(0.1);
  CloseLine();
  ASSERT_TRUE(GameGuide::IsGuide(GuideType::GuideSlideMove));
  EXPECT_FALSE(GameGuide::IsGuide(GuideType::GuideSlidePick));
  EXPECT_TRUE(GameGuide::IsGuide(GuideType::GuideNone));
  GameGuide::FinishGuideAction(GuideType::GuideSlidePick);
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuideSlidePick"));
  EXPECT_TRUE(GameGuide::IsGuide(GuideType::GuideSlideMove));
}

TEST_F(GuideTest, AFailedCompletionKeepsTheLocalMarkForTheRun) {
  protocol::Player player = Newcomer();
  // The record has no room for another setting: the completion is refused.
  for (int i = 0; i < 64; ++i) {
    (*player.mutable_client_setting())["setting" + std::to_string(i)] = 0;
  }
  Open(player);
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirst));
  GameGuide::FinishGuideDialog(GuideType::GuidePuzzleFirst, false);
  GameGuide::FinishGuideAction(GuideType::GuidePuzzleFirst);
  Replied();
  EXPECT_FALSE(Stored(PlayFixture::Stored(), GuideType::GuidePuzzleFirst));
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuidePuzzleFirst"));
  EXPECT_FALSE(GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirst));
}

TEST_F(GuideTest, AStepWhoseControlIsNotOnScreenWaitsWithTheMaskHidden) {
  Open(Newcomer());
  ASSERT_NE(AwaitFirstChain(), nullptr);
  ASSERT_TRUE(MaskShown());
  // The game restarts before the first chain: the board is gone, the step still awaited.
  GlobalUI::ClearGlobalUI();
  Step(0.1);
  ASSERT_NE(GlobalUI::CreateGlobalUI(holder_->canvas()), nullptr);
  main_ = GlobalUI::mainUI();
  main_->BuildMainUI();
  Step(0.2);
  ASSERT_TRUE(GameGuide::IsGuide(GuideType::GuidePuzzleFirstStart));
  // Nothing on the home screen is the board: no mask darkens it, and its buttons take taps.
  EXPECT_FALSE(MaskShown());
  OpenMap();
  EXPECT_TRUE(GlobalUI::mapUI()->node()->activeSelf());
  EXPECT_FALSE(MaskShown());
  // On a board again, the step's highlight returns.
  ASSERT_NE(StartLevel(0), nullptr);
  Step(0.1);
  EXPECT_TRUE(MaskShown());
}

TEST_F(GuideTest, ABoardWithNoChainUnderTheSwipeKeepsTheWholeBoardOpen) {
  Open(Newcomer());
  ui::Puzzle* puzzle = AwaitFirstChain();
  ASSERT_NE(puzzle, nullptr);
  // A board whose row 0 starts no chain under the swipe.
  std::mt19937 draw(7);
  std::vector<uint64_t> sequence;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    sequence.clear();
    for (int i = 0; i < 32; ++i) {
      sequence.push_back(draw() & 0x7FFFFFFF);
    }
    game::PuzzleManager::Start start =
        game::PuzzleManager::Create(6, 5, 1, sequence, {{12, 9}, 20, nullptr});
    if (start.manager && !SwipeChain(*start.manager)) {
      break;
    }
  }
  ASSERT_TRUE(puzzle->BuildPuzzle(1, sequence, nullptr, nullptr));
  ASSERT_FALSE(SwipeChain(*puzzle->manager).has_value());
  Step(0.1);
  CloseLine();  // the step is not queued twice: no new lines
  Step(0.1);
  ASSERT_TRUE(MaskShown());
  const platform::Node* rect = GlobalUI::guideMaskUI()->maskRect;
  EXPECT_EQ(rect->sizeDelta().x, 660);
  EXPECT_EQ(rect->sizeDelta().y, 550);
  EXPECT_EQ(rect->anchoredPosition(), sdk::ZylStatic::positionBase(puzzle->puzzleParent));
}

}  // namespace
}  // namespace puzzle_test
