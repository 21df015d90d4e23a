// The puzzle screen over the real back end: where a touch lands on the board, drawing and taking
// back a chain with its marks, what an accepted and a refused chain do, the win, the steps
// running out with the add-steps dialog, leaving, and the faults the screen guards against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "protocol/gs.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_translate.h"
#include "tests/gamestate/player_builders.h"
#include "tests/ui/puzzle_fixture.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/game_config.h"
#include "ui/puzzle/line_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_config.h"
#include "ui/puzzle/puzzle_goal_ui.h"
#include "ui/puzzle/puzzle_result_ui.h"
#include "ui/puzzle/puzzle_step_ui.h"
#include "ui/puzzle/puzzle_ui.h"
#include "ui/widgets/text_bt.h"

namespace puzzle_test {
namespace {

using game::GlobalData;
using platform::Vec2;
using ui::GameConfig;
using ui::GlobalUI;
using ui::Puzzle;
using ui::PuzzleUI;

// The boards are dealt by chance, so the open helpers retry until one suits the test. The search
// for losing chains leaves the live puzzle alone: it replays chains on fresh copies of the board
// model and hands back cells, which the tests then draw with the pointer.
class PuzzleBoardTest : public PuzzleFixture {
 protected:
  // A puzzle of the first level that the greedy player can win (it loses a few boards).
  Puzzle* OpenWinnable() {
    Open(Farmer());
    OpenMap();
    for (int attempt = 0; attempt < 10; ++attempt) {
      Puzzle* puzzle = StartLevel(0);
      if (puzzle == nullptr) {
        return nullptr;
      }
      if (!WinningChains().empty()) {
        return puzzle;
      }
      // StartLevel taps a level button on the map, so the map has to be open again before the next
      // try.
      Leave();
    }
    ADD_FAILURE() << "the greedy player lost every board";
    return nullptr;
  }
  // A puzzle of the second level, whose goals are larger, on which `rounds` allowances of steps
  // can be spent without meeting them; the chains that do so in *chains.
  Puzzle* OpenToLose(int rounds, std::vector<Chain>* chains) {
    protocol::Player player = Farmer();
    game_test::Plant(player, 1, 2, 0);  // two stars open the second level
    Open(player);
    OpenMap();
    for (int attempt = 0; attempt < 10; ++attempt) {
      Puzzle* puzzle = StartLevel(1);
      if (puzzle == nullptr) {
        return nullptr;
      }
      *chains = LosingChains(static_cast<size_t>(rounds * puzzle->manager->stepCount()));
      // One chain costs one step, so the search wants `rounds` times the opening allowance. An
      // empty list means that this board will not do and another is dealt.
      if (!chains->empty()) {
        return puzzle;
      }
      Leave();
    }
    ADD_FAILURE() << "no board let the steps run out without meeting the goals";
    return nullptr;
  }
  // Back, then back to the farm: the map opens again.
  void Leave() {
    // The puzzle's back button brings up the result panel, and that panel's own back button does
    // the leaving. Callers use the map straight afterwards, so the replies are awaited first.
    Tap(GlobalUI::puzzle()->backBT->node());
    Tap(GlobalUI::puzzleResultUI()->backBT->node());
    Replied();
  }
  // `count` chains of three that spend as many steps of the open puzzle without meeting its
  // goals (more steps added whenever they run out), found on the board model by a search that
  // tries kinds without an open goal first, then those with the most left to remove; empty when
  // there are none.
  static std::vector<Chain> LosingChains(size_t count) {
    const game::PuzzleManager& live = *GlobalUI::puzzle()->manager;
    std::vector<Chain> chains;
    int budget = 400;  // boards tried before the search gives up
    return Extend(live, chains, count, budget) ? chains : std::vector<Chain>{};
  }
  // Rebuilds the board as first dealt from the live puzzle's size, fruit type and random list,
  // then plays the chains on it. Moves already made on the live puzzle are ignored, so the chains
  // must count from the start.
  static std::unique_ptr<game::PuzzleManager> Replay(const game::PuzzleManager& live,
                                                     const std::vector<Chain>& chains) {
    game::PuzzleManager::Start start = game::PuzzleManager::Create(
        live.x(), live.y(), live.fruitType(), live.randomList(),
        {ui::puzzle_config::Goals(live.fruitType()), GlobalData::StepCount(), nullptr});
    for (const Chain& chain : chains) {
      // Steps are bought just before a chain that needs them, not after the one that used the
      // last. With an allowance of S steps, the purchase falls before chain S + 1, the same point
      // at which the loss test buys through the dialog.
      if (start.manager->stepCount() <= 0) {
        start.manager->BuyStep(GlobalData::StepCount());
      }
      // The pieces are looked up anew for each chain, since the one before has removed some and
      // let others drop.
      game::PuzzleManager::PieceList pieces;
      for (const auto& [x, y] : chain) {
        pieces.push_back(start.manager->PuzzleInfoAt(x, y));
      }
      EXPECT_TRUE(start.manager->DoPuzzleInfoList(pieces).has_value());
    }
    // The manager is a member of a local struct, which a return does not move by itself. A
    // unique_ptr cannot be copied, so the move is written out.
    return std::move(start.manager);
  }
  // Depth-first search with backtracking: adds one chain, checks it on a replayed board and
  // recurses for the rest. On true, `chains` holds `count` entries; on false it is as the caller
  // passed it.
  static bool Extend(const game::PuzzleManager& live, std::vector<Chain>& chains, size_t count,
                     int& budget) {
    if (chains.size() == count) {
      return true;
    }
    // The counter is shared by reference across the branches, so it bounds the whole search and
    // not its depth. Starting at 400, the 400th call to get here brings it to 0 and still runs;
    // the 401st gives up.
    if (--budget < 0) {
      return false;
    }
    std::unique_ptr<game::PuzzleManager> board = Replay(live, chains);
    std::vector<std::pair<int, Chain>> candidates;
    for (int32_t x = 0; x < board->x(); ++x) {
      for (int32_t y = 0; y < board->y(); ++y) {
        const auto t = static_cast<size_t>(board->PuzzleInfoAt(x, y)->puzzleType);
        const int open = board->goals()[t] - board->puzzleGoalsList()[t];
        const std::vector<Chain> found = ThreeChainsFrom(*board, x, y);
        if (!found.empty()) {
          // Lower keys sort first. A kind whose goal is met gets -1000, another gets minus what is
          // left: with 12, 3 and 0 left the keys are -12, -3 and -1000, so the met kind comes
          // first, then 12, then 3. Just the first chain from a start cell is kept.
          candidates.emplace_back(open <= 0 ? -1000 : -open, found.front());
        }
      }
    }
    // Stable, so that equal keys keep the column-by-column scan order and the same board gives the
    // same chains.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // At most the four best candidates are tried at each depth, so an empty result does not prove
    // that the board has no such chains.
    for (size_t i = 0; i < candidates.size() && i < 4; ++i) {
      chains.push_back(candidates[i].second);
      if (!Replay(live, chains)->isFinish() && Extend(live, chains, count, budget)) {
        return true;
      }
      chains.pop_back();
    }
    return false;
  }
  // Lists the paths of three different cells of one kind that start at (x, y), each cell touching
  // the one before, diagonals included.
  static std::vector<Chain> ThreeChainsFrom(const game::PuzzleManager& board, int32_t x,
                                            int32_t y) {
    std::vector<Chain> chains;
    const int32_t type = board.PuzzleInfoAt(x, y)->puzzleType;
    auto same = [&](int32_t cx, int32_t cy) {
      // Neighbours of an edge cell can fall off the board, for example column -1 beside column 0.
      // The null test makes them count as another kind.
      auto piece = board.PuzzleInfoAt(cx, cy);
      return piece != nullptr && piece->puzzleType == type;
    };
    for (int32_t dx = -1; dx <= 1; ++dx) {
      for (int32_t dy = -1; dy <= 1; ++dy) {
        if ((dx == 0 && dy == 0) || !same(x + dx, y + dy)) {
          continue;
        }
        for (int32_t ex = -1; ex <= 1; ++ex) {
          for (int32_t ey = -1; ey <= 1; ++ey) {
            const int32_t tx = x + dx + ex, ty = y + dy + ey;
            // The third cell is taken around the second, so the way back must be shut out: from
            // (2, 2) over (3, 2), the offset (-1, 0) lands on (2, 2) again. The offset (0, 0)
            // would repeat the second cell.
            if ((ex == 0 && ey == 0) || (tx == x && ty == y) || !same(tx, ty)) {
              continue;
            }
            chains.push_back({{x, y}, {x + dx, y + dy}, {tx, ty}});
          }
        }
      }
    }
    return chains;
  }
  // Draws chains [from, to), each after the lock of the one before.
  void DrawAll(const std::vector<Chain>& chains, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      Draw(chains[i]);
    }
  }
  PuzzleUI* At(Vec2 canvas) {
    return GlobalUI::puzzle()->PuzzleUIAtScreenPoint(stage().CanvasToScreen(canvas), nullptr);
  }
  static int32_t ChainCount(const std::vector<std::string>& finishes) {
    int32_t chains = 0;
    for (const std::string& data : finishes) {
      protocol::FinishSowReq req;
      EXPECT_TRUE(req.ParseFromString(data));
      chains += req.operations_size();
    }
    return chains;
  }
};

TEST_F(PuzzleBoardTest, TouchDownTakesTheCellOrTheEdgeCellJustBeside) {
  ASSERT_NE(OpenWinnable(), nullptr);
  // These are corners, not sides: `left` is the lower-left corner of cell (0, 0), `right` the
  // upper-right corner of cell (5, 4), the last of the 6 by 5 board. The cases measure from them;
  // 30 units out is still taken, 50 is not.
  const Vec2 left = Cell(0, 0) - Vec2{GameConfig::puzzleLength / 2, GameConfig::puzzleLength / 2};
  const Vec2 right = Cell(5, 4) + Vec2{GameConfig::puzzleLength / 2, GameConfig::puzzleLength / 2};
  struct Case {
    const char* name;
    Vec2 at;
    int32_t column;  // -1: none
    int32_t row;
  };
  const Case cases[] = {
      {"a cell's centre", Cell(2, 3), 2, 3},
      {"30 left of the board at row 2", {left.x - 30, Cell(0, 2).y}, 0, 2},
      {"50 left of the board", {left.x - 50, Cell(0, 2).y}, -1, -1},
      {"30 below the board at column 4", {Cell(4, 0).x, left.y - 30}, 4, 0},
      {"30 right of the board at row 1", {right.x + 30, Cell(5, 1).y}, 5, 1},
      {"30 above the board at column 0", {Cell(0, 4).x, right.y + 30}, 0, 4},
      {"30 beside the lower-left corner both ways", {left.x - 30, left.y - 30}, 0, 0},
      {"50 above the board", {Cell(3, 4).x, right.y + 50}, -1, -1},
  };
  for (const Case& c : cases) {
    PuzzleUI* view = At(c.at);
    if (c.column < 0) {
      EXPECT_EQ(view, nullptr) << c.name;
    } else {
      ASSERT_NE(view, nullptr) << c.name;
      EXPECT_EQ(view->info->x, c.column) << c.name;
      EXPECT_EQ(view->info->y, c.row) << c.name;
    }
  }
}

TEST_F(PuzzleBoardTest, DrawingAChainMarksItAndDraggingBackTakesPiecesBack) {
  Puzzle* puzzle = OpenWinnable();
  ASSERT_NE(puzzle, nullptr);
  const Chain chain = WinningChains().front();
  ASSERT_GE(chain.size(), 3u);
  Down(Cell(chain[0].first, chain[0].second));
  EXPECT_EQ(puzzle->selectList.size(), 1u);
  EXPECT_TRUE(puzzle->selectLineList.empty());
  EXPECT_TRUE(puzzle->puzzleMask->activeSelf());
  Move(Cell(chain[1].first, chain[1].second));
  ASSERT_EQ(puzzle->selectList.size(), 2u);
  // A marker at each end and the bar between them.
  ASSERT_EQ(puzzle->selectLineList.size(), 3u);
  const Vec2 p0 = puzzle->selectList[0]->node()->anchoredPosition();
  const Vec2 p1 = puzzle->selectList[1]->node()->anchoredPosition();
  // The marks are ordered start marker, bars, end marker, so index 1 is the first bar and the back
  // of the list is the marker at the chain's end.
  platform::Node* bar = puzzle->selectLineList[1]->node();
  EXPECT_FLOAT_EQ(bar->localScale().x, GameConfig::puzzleLineScale);
  // The width is set before scaling, so it is multiplied back: for pieces 100 units apart the bar
  // measures 110 on the board, and its sizeDelta is 110 divided by puzzleLineScale.
  EXPECT_NEAR(bar->sizeDelta().x * GameConfig::puzzleLineScale, (p1 - p0).Length() + 10, 0.01);
  EXPECT_NEAR(bar->anchoredPosition().x, (p0.x + p1.x) / 2, 0.01);
  EXPECT_FLOAT_EQ(puzzle->selectLineList[0]->node()->localScale().x,
                  GameConfig::puzzleLinePointScale);
  Move(Cell(chain[2].first, chain[2].second));
  ASSERT_EQ(puzzle->selectList.size(), 3u);
  // From two pieces on there is one mark more than there are pieces: 3 pieces give 2 end markers
  // and 2 bars, 4 in all. A single piece has none.
  ASSERT_EQ(puzzle->selectLineList.size(), 4u);
  const Vec2 end = puzzle->selectLineList.back()->node()->anchoredPosition();
  EXPECT_EQ(end, puzzle->selectList[2]->node()->anchoredPosition());
  // Back onto the second piece: the third is taken back with its bar.
  PuzzleUI* third = puzzle->selectList[2];
  Move(Cell(chain[1].first, chain[1].second));
  EXPECT_EQ(puzzle->selectList.size(), 2u);
  EXPECT_EQ(puzzle->selectLineList.size(), 3u);
  EXPECT_FALSE(third->isSelect);
  // Back onto the first: one piece left, no marks.
  Move(Cell(chain[0].first, chain[0].second));
  EXPECT_EQ(puzzle->selectList.size(), 1u);
  EXPECT_TRUE(puzzle->selectLineList.empty());
  const int32_t steps = puzzle->manager->stepCount();
  Up(Cell(chain[0].first, chain[0].second));
  // A chain of one: refused, no lock, no step spent, the selection cleared.
  EXPECT_TRUE(puzzle->selectList.empty());
  EXPECT_FALSE(puzzle->puzzleMask->activeSelf());
  EXPECT_LE(puzzle->touchAble, 0);
  EXPECT_EQ(puzzle->manager->stepCount(), steps);
  EXPECT_TRUE(puzzle->puzzleHistoryList.empty());
}

TEST_F(PuzzleBoardTest, DragOntoAnotherKindOrAPieceNotTouchingTheChainChangesNothing) {
  Puzzle* puzzle = OpenWinnable();
  ASSERT_NE(puzzle, nullptr);
  const game::PuzzleManager& board = *puzzle->manager;
  const Chain chain = WinningChains().front();
  const int32_t type = board.PuzzleInfoAt(chain[0].first, chain[0].second)->puzzleType;
  Down(Cell(chain[0].first, chain[0].second));
  // Tries the whole board except the start cell and its neighbours of the same kind. As none of
  // these moves may change the selection, each check begins from the same chain of one piece.
  for (int32_t x = 0; x < board.x(); ++x) {
    for (int32_t y = 0; y < board.y(); ++y) {
      const auto piece = board.PuzzleInfoAt(x, y);
      const bool touching = std::abs(x - chain[0].first) <= 1 && std::abs(y - chain[0].second) <= 1;
      if (piece->puzzleType == type && touching) {
        continue;
      }
      Move(Cell(x, y));
      EXPECT_EQ(puzzle->selectList.size(), 1u) << x << "," << y;
    }
  }
  Up(Cell(chain[0].first, chain[0].second));
}

TEST_F(PuzzleBoardTest, AnAcceptedChainSpendsAStepLocksAndFliesItsPiecesToTheSeed) {
  Puzzle* puzzle = OpenWinnable();
  ASSERT_NE(puzzle, nullptr);
  const Chain chain = WinningChains().front();
  const int32_t type = puzzle->manager->PuzzleInfoAt(chain[0].first, chain[0].second)->puzzleType;
  const int32_t steps = puzzle->manager->stepCount();
  Draw(chain, false);
  EXPECT_EQ(puzzle->manager->stepCount(), steps - 1);
  EXPECT_EQ(ui_test::TextOf(puzzle->stepText->node()), std::to_string(steps - 1));
  // A chain of three locks for 0.3 + 0.5 + 0.24 = 1.04 seconds; each further piece adds 0.08.
  EXPECT_NEAR(puzzle->touchAble, 0.3 + 0.5 + 0.08 * static_cast<double>(chain.size()), 1e-4);
  ASSERT_EQ(puzzle->puzzleHistoryList.size(), 1u);
  EXPECT_EQ(puzzle->puzzleHistoryList[0], chain);
  EXPECT_TRUE(puzzle->selectList.empty());
  EXPECT_TRUE(puzzle->selectLineList.empty());
  // The chain's pieces are in flight; the new ones wait above the board.
  Step(0.05);
  EXPECT_EQ(puzzle->puzzleDic.size(), 30u);
  // A touch during the lock is ignored.
  const Chain next = WinningChains().size() > 1 ? WinningChains()[1] : chain;
  Down(Cell(next[0].first, next[0].second));
  EXPECT_TRUE(puzzle->selectList.empty());
  Up(Cell(next[0].first, next[0].second));
  // The step of 0.05 above ran one whole frame of 0.1 seconds, so 1.3 seconds have passed after
  // this, beyond the 1.04 that a chain of three locks for.
  Step(1.2);
  EXPECT_LE(puzzle->touchAble, 0);
  EXPECT_EQ(puzzle->puzzleAnimateParent->childCount(), 0);
  // Every view stands on its piece's cell again.
  for (const auto& [info, view] : puzzle->puzzleDic) {
    EXPECT_EQ(view->x, info->x);
    EXPECT_EQ(view->y, info->y);
    EXPECT_EQ(view->node()->anchoredPosition(), PuzzleUI::CellPosition(info->x, info->y));
  }
  EXPECT_EQ(puzzle->puzzleGoalsUI->goalUIs[static_cast<size_t>(type)]->countNow,
            static_cast<int32_t>(chain.size()));
}

TEST_F(PuzzleBoardTest, AWinShowsTheResultOneSecondAfterTheLockAndSendsTheChainsOnce) {
  Puzzle* puzzle = OpenWinnable();
  ASSERT_NE(puzzle, nullptr);
  const int32_t fruit = puzzle->manager->fruitType();
  const int32_t saplings = GlobalData::TreeCount(fruit);
  const std::vector<Chain> chains = WinningChains();
  // The last chain is held back. It is drawn without waiting, so that its lock and the delay after
  // it can be timed below.
  for (size_t i = 0; i + 1 < chains.size(); ++i) {
    Draw(chains[i]);
  }
  Draw(chains.back(), false);
  ASSERT_TRUE(puzzle->manager->isFinish());
  ui::PuzzleResultUI* result = GlobalUI::puzzleResultUI();
  // The lock plus a margin of 0.1: the puzzle is over, but the one-second delay before the result
  // is still running. The next step of 1.0 takes the time past it.
  Step(0.3 + 0.5 + 0.08 * static_cast<double>(chains.back().size()) + 0.1);
  EXPECT_TRUE(puzzle->isFinish);
  EXPECT_FALSE(result->node()->activeSelf());
  Step(1.0);
  ASSERT_TRUE(result->node()->activeSelf());
  EXPECT_TRUE(result->victoryObj->activeSelf());
  EXPECT_FALSE(result->defeatObj->activeSelf());
  EXPECT_FALSE(result->closeBT->node()->activeSelf());
  EXPECT_EQ(ui_test::TextOf(result->noText->node()),
            sdk::ZylTranslate::Translate("kPuzzleSuccessTip",
                                         sdk::ZylTranslate::Translate(std::to_string(fruit))));
  EXPECT_TRUE(Operations(protocol::FinishSow).empty());

  // Both buttons in one frame: the chains still go out once.
  Step(0.1);
  // Click is called directly because Tap runs frames before and after the press, which would put
  // the two buttons in different frames.
  result->puzzleBT->button->Click();
  result->backBT->button->Click();
  Replied();
  // A second finish of the same puzzle would be refused by the rules, with its toast.
  EXPECT_FALSE(ui::GlobalTips::tipLiteAnimate())
      << ui_test::TextOf(ui::GlobalTips::tips()->tipLiteText->node());
  const std::vector<std::string> finishes = Operations(protocol::FinishSow);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(ChainCount(finishes), static_cast<int32_t>(chains.size()));
  EXPECT_EQ(GlobalData::TreeCount(fruit), saplings + 1);
  EXPECT_EQ(Stored().warehouse().trees().at(fruit).num(), saplings + 1);
}

TEST_F(PuzzleBoardTest, AWinsBackButtonReturnsHomeWithoutTheMap) {
  Puzzle* puzzle = OpenWinnable();
  ASSERT_NE(puzzle, nullptr);
  ASSERT_TRUE(Win());
  Tap(GlobalUI::puzzleResultUI()->backBT->node());
  Replied();
  EXPECT_EQ(Operations(protocol::FinishSow).size(), 1u);
  EXPECT_FALSE(puzzle->node()->activeSelf());
  EXPECT_FALSE(GlobalUI::puzzleResultUI()->node()->activeSelf());
  EXPECT_FALSE(GlobalUI::mapUI()->node()->activeSelf());
  EXPECT_TRUE(puzzle->puzzleDic.empty());
}

TEST_F(PuzzleBoardTest, LeavingAndClosingReturnsToThePuzzleUnchangedReturningHomeSendsNothing) {
  Puzzle* puzzle = OpenWinnable();
  ASSERT_NE(puzzle, nullptr);
  // One accepted chain gives the puzzle some progress, so closing can be shown to keep it and
  // leaving to send none of it.
  Draw(WinningChains().front());
  const int32_t steps = puzzle->manager->stepCount();
  Tap(puzzle->backBT->node());
  ui::PuzzleResultUI* result = GlobalUI::puzzleResultUI();
  ASSERT_TRUE(result->node()->activeSelf());
  EXPECT_TRUE(result->tipObj->activeSelf());
  EXPECT_FALSE(result->resultObj->activeSelf());
  EXPECT_TRUE(result->closeBT->node()->activeSelf());
  EXPECT_EQ(ui_test::TextOf(result->titleText->node()), sdk::ZylTranslate::Translate("kPuzzleIng"));
  Tap(result->closeBT->node());
  EXPECT_FALSE(result->node()->activeSelf());
  EXPECT_TRUE(puzzle->node()->activeSelf());
  EXPECT_EQ(puzzle->manager->stepCount(), steps);
  EXPECT_EQ(puzzle->puzzleHistoryList.size(), 1u);

  Leave();
  EXPECT_TRUE(Operations(protocol::FinishSow).empty());
  EXPECT_FALSE(puzzle->node()->activeSelf());
  EXPECT_TRUE(GlobalUI::mapUI()->node()->activeSelf());
}

TEST_F(PuzzleBoardTest, StepsRunningOutOfferMoreStepsThenTheLoss) {
  std::vector<Chain> chains;
  Puzzle* puzzle = OpenToLose(2, &chains);
  ASSERT_NE(puzzle, nullptr);
  const auto steps = static_cast<size_t>(puzzle->manager->stepCount());
  DrawAll(chains, 0, steps);
  ui::PuzzleStepUI* dialog = GlobalUI::puzzleStepUI();
  ASSERT_TRUE(dialog->node()->activeSelf());
  // The reward button only before the first purchase.
  EXPECT_TRUE(dialog->stepAdBT->node()->activeSelf());
  // 150 is the button's place beside the reward button. Once that one is gone it sits at 0, as
  // checked after the second round.
  EXPECT_EQ(dialog->stepBuyBT->node()->anchoredPosition().x, 150);
  const int64_t diamonds = GlobalData::userData().diamond();
  Tap(dialog->stepBuyBT->node());
  Replied();
  Step(0.1);
  EXPECT_FALSE(dialog->node()->activeSelf());
  EXPECT_EQ(puzzle->manager->stepCount(), GlobalData::StepCount());
  EXPECT_EQ(puzzle->manager->stepBuyIndex(), 1);
  EXPECT_LT(GlobalData::userData().diamond(), diamonds);
  EXPECT_EQ(Operations(protocol::AddStep).size(), 1u);

  // The second half of the list fits this board because the search bought its steps at the same
  // point.
  DrawAll(chains, steps, 2 * steps);
  ASSERT_TRUE(dialog->node()->activeSelf());
  EXPECT_FALSE(dialog->stepAdBT->node()->activeSelf());
  EXPECT_EQ(dialog->stepBuyBT->node()->anchoredPosition().x, 0);
  Tap(dialog->closeBT->node());
  ui::PuzzleResultUI* result = GlobalUI::puzzleResultUI();
  ASSERT_TRUE(result->node()->activeSelf());
  EXPECT_TRUE(result->defeatObj->activeSelf());
  EXPECT_EQ(ui_test::TextOf(result->noText->node()), sdk::ZylTranslate::Translate("kPuzzleNoTip"));
  Tap(result->backBT->node());
  Replied();
  EXPECT_TRUE(Operations(protocol::FinishSow).empty());
  EXPECT_TRUE(GlobalUI::mapUI()->node()->activeSelf());
}

TEST_F(PuzzleBoardTest, AnAddStepsReplyAfterTheDialogClosedAddsNothing) {
  std::vector<Chain> chains;
  Puzzle* puzzle = OpenToLose(1, &chains);
  ASSERT_NE(puzzle, nullptr);
  const auto steps = static_cast<size_t>(puzzle->manager->stepCount());
  DrawAll(chains, 0, steps);
  ui::PuzzleStepUI* dialog = GlobalUI::puzzleStepUI();
  ASSERT_TRUE(dialog->node()->activeSelf());
  // The purchase goes out, then the player gives up before its reply; the dialog opens again
  // for someone else before the reply comes.
  Step(1.0 / 60);  // the dialog's buttons take clicks once it has started
  // Direct clicks run no frames, so the dialog is closed with the purchase still unanswered.
  dialog->stepBuyBT->button->Click();
  dialog->closeBT->Click();
  // The optional tells a callback that never ran from one that ran with false.
  std::optional<bool> reopened;
  dialog->BuildPuzzleStepUI(true, [&reopened](bool added) { reopened = added; });
  Replied();
  Step(0.1);
  EXPECT_EQ(puzzle->manager->stepCount(), 0);
  EXPECT_TRUE(GlobalUI::puzzleResultUI()->defeatObj->activeSelf());
  EXPECT_FALSE(reopened.has_value()) << "the old purchase's reply answered the new opening";
}

TEST_F(PuzzleBoardTest, ABoardTheSequenceCannotDriveOpensNoPuzzle) {
  Open(Farmer());
  Puzzle* puzzle = GlobalUI::puzzle();
  // BuildPuzzle is called directly with sequences picked by the test. A refusal has to leave the
  // panel hidden and no views behind.
  EXPECT_FALSE(puzzle->BuildPuzzle(1, {}, nullptr, nullptr));
  EXPECT_FALSE(puzzle->BuildPuzzle(1, {0x80000000u}, nullptr, nullptr));
  EXPECT_FALSE(puzzle->node()->activeSelf());
  EXPECT_TRUE(puzzle->puzzleDic.empty());
}

}  // namespace
}  // namespace puzzle_test
