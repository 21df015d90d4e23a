/*
 * Drives the puzzle screens as a player would, through taps, drags and a clock moved by hand. A
 * test calls Open first, which starts the back end and builds the home screen; OpenMap and
 * StartLevel then reach a board by taps. Draw turns a chain of cells into pointer events at the
 * positions Cell gives. Time passes through Step, and Replied drains the requests sent so far,
 * which the teardown also relies on.
 */
#include "tests/ui/puzzle_fixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "backend/data/data_service.h"
#include "game/guide/game_guide.h"
#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/node_path.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_static.h"
#include "tests/game/guide_records.h"
#include "tests/gamestate/player_builders.h"
#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/home/main_ui.h"
#include "ui/map/map_level_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_ui.h"
#include "ui/widgets/text_bt.h"

namespace puzzle_test {

using platform::Node;
using platform::Vec2;

// The base runs first because the stage is built on its app. The guide, the countdown and the home
// entries are static and may hold values from an earlier test; the fixed seed makes the random
// draws repeat.
void PuzzleFixture::SetUp() {
  PlayFixture::SetUp();
  holder_ = std::make_unique<ui_test::StageHolder>(*app_);
  game::GameGuide::ResetForTest();
  ui::MainUI::checkDuration() = 0;
  ui::HomeEntries::Get() = {};
  sdk::ZylMath::SetRandomSeed(11);
}

void PuzzleFixture::TearDown() {
  // The back end answers in the order sent, across tests of one process: the panels go first,
  // so that they send no more, then what they sent is answered.
  ui::GlobalUI::ClearGlobalUI();
  // A test that never called Open has no back end to answer the echo.
  if (backend::LogicInitor::IsInited()) {
    Replied();
  }
  holder_.reset();
  ui::HomeEntries::Get() = {};
  ui::Puzzle::SetMapOpener(nullptr);
  game::GameGuide::ResetForTest();
  PlayFixture::TearDown();
}

protocol::Player PuzzleFixture::Farmer() {
  protocol::Player player = Newcomer();
  player.set_gold(5000);
  player.set_diamond(100);
  game_test::Plant(player, 1, 1, 0);
  game_test::CompleteTutorial(player);
  return player;
}

protocol::Player PuzzleFixture::Newcomer() {
  return protocol::Player();
}

ui::MainUI* PuzzleFixture::Open(const protocol::Player& player) {
  StartWith(player);
  bool loaded = false;
  game::GlobalResources::LoadingNew([&loaded] { loaded = true; });
  EXPECT_TRUE(RunUntil([&loaded] { return loaded; }));
  if (ui::GlobalUI::CreateGlobalUI(holder_->canvas()) == nullptr) {
    ADD_FAILURE() << "no panel registry";
    return nullptr;
  }
  ui::MapUI::InstallEntries();
  main_ = ui::GlobalUI::mainUI();
  main_->BuildMainUI();
  Step(1.0 / 60);
  return main_;
}

void PuzzleFixture::Step(double seconds, double frameSeconds) {
  // Rounds up to whole frames, with at least one: 0.05 seconds at 0.1 a frame runs one full frame,
  // and so does 1.0 / 60. The 1e-6 absorbs floating-point error, so that 1.2 / 0.1 cannot come out
  // as 13 frames.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / frameSeconds - 1e-6)));
  for (int i = 0; i < frames; ++i) {
    deviceMs_.fetch_add(static_cast<int64_t>(std::lround(frameSeconds * 1000)));
    app_->RunFrame(frameSeconds);
  }
}

void PuzzleFixture::Down(Vec2 at) {
  const Vec2 screen = stage().CanvasToScreen(at);
  // The stage has two inputs, the raw touches in screen points and the UI pointers, which take
  // both positions. Down, Move and Up feed the two alike.
  stage().touches().Down(screen);
  stage().ui().pointers().Down(0, at, screen);
}

void PuzzleFixture::Move(Vec2 at) {
  const Vec2 screen = stage().CanvasToScreen(at);
  stage().touches().Move(screen);
  stage().ui().pointers().Move(0, at, screen);
}

void PuzzleFixture::Up(Vec2 at) {
  const Vec2 screen = stage().CanvasToScreen(at);
  stage().touches().Up(screen);
  stage().ui().pointers().Up(0, at, screen);
}

void PuzzleFixture::Tap(Node* node) {
  ASSERT_NE(node, nullptr);
  // A frame goes first because a newly opened panel's buttons take clicks once it has started.
  Step(1.0 / 60);
  const Vec2 at = node->LocalToWorld().Apply(node->rect().center());
  Down(at);
  Up(at);
  Step(1.0 / 60);
}

void PuzzleFixture::Replied() {
  bool answered = false;
  // Answers come in the order of sending, so the echo's answer proves that the requests before it
  // have been answered too.
  protocol::Gs::Echo(protocol::EchoReq(),
                     [&answered](backend::CommonResp<protocol::EchoResp>) { answered = true; });
  EXPECT_TRUE(RunUntil([&answered] { return answered; }));
}

ui::MapUI* PuzzleFixture::OpenMap() {
  Tap(main_->puzzleBT->node());
  ui::MapUI* map = ui::GlobalUI::mapUI();
  EXPECT_TRUE(map->node()->activeSelf());
  return map;
}

ui::Puzzle* PuzzleFixture::StartLevel(int32_t level) {
  ui::MapUI* map = ui::GlobalUI::mapUI();
  if (map->mapLevelList.size() <= static_cast<size_t>(level)) {
    ADD_FAILURE() << "the map shows no level " << level;
    return nullptr;
  }
  ui::Puzzle* puzzle = ui::GlobalUI::puzzle();
  // The same Puzzle panel serves each level, so its pointer tells nothing; a changed serial shows
  // that a new board was built.
  const uint64_t before = puzzle->puzzleSerial();
  Tap(map->mapLevelList[static_cast<size_t>(level)]->node());
  if (!RunUntil([&] { return puzzle->puzzleSerial() != before; })) {
    ADD_FAILURE() << "the puzzle did not open";
    return nullptr;
  }
  Step(0.6);  // the fade-in
  return puzzle;
}

Vec2 PuzzleFixture::Cell(int32_t column, int32_t row) {
  ui::Puzzle* puzzle = ui::GlobalUI::puzzle();
  return sdk::ZylStatic::positionBase(puzzle->puzzleParent) +
         ui::PuzzleUI::CellPosition(column, row);
}

void PuzzleFixture::Draw(const Chain& chain, bool waitLock) {
  ASSERT_FALSE(chain.empty());
  Down(Cell(chain.front().first, chain.front().second));
  for (size_t i = 1; i < chain.size(); ++i) {
    Move(Cell(chain[i].first, chain[i].second));
  }
  Up(Cell(chain.back().first, chain.back().second));
  if (waitLock) {
    // The remaining lock is read after the release. For a chain of three, 1.04 + 0.05 = 1.09
    // seconds at 0.25 a frame makes 5 frames. A refused chain leaves no lock, yet one frame still
    // runs.
    Step(ui::GlobalUI::puzzle()->touchAble + 0.05, 0.25);
  }
}

std::vector<Chain> PuzzleFixture::WinningChains() {
  ui::Puzzle* puzzle = ui::GlobalUI::puzzle();
  if (puzzle->manager == nullptr) {
    return {};
  }
  // Solved from the random list, not from the pieces now on the board, so the chains have to be
  // drawn from the puzzle's start.
  return play_test::SolveSow(puzzle->manager->randomList(), puzzle->manager->fruitType());
}

bool PuzzleFixture::Win() {
  const std::vector<Chain> chains = WinningChains();
  if (chains.empty()) {
    return false;
  }
  for (const Chain& chain : chains) {
    Draw(chain);
  }
  Step(1.2);
  return true;
}

std::vector<std::string> PuzzleFixture::Operations(int32_t msgId) {
  std::vector<std::string> operations;
  for (const auto& entry : backend::DataService::DB().GetAllOpLog(pid_)) {
    if (entry.MsgId == msgId) {
      operations.push_back(entry.Data);
    }
  }
  return operations;
}

Node* PuzzleFixture::Shown(const std::string& path) {
  std::string error;
  return platform::FindShown(holder_->canvas(), path, &error);
}

}  // namespace puzzle_test
