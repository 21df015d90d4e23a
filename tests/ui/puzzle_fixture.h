#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/request/global_request.h"
#include "platform/screen/geometry.h"
#include "platform/screen/stage.h"
#include "protocol/gs.pb.h"
#include "tests/play/play_fixture.h"
#include "tests/ui/ui_stage.h"

namespace ui {
class MainUI;
class MapUI;
class Puzzle;
class PuzzleUI;
}  // namespace ui

namespace puzzle_test {

using Chain = game::GlobalRequest::Chain;

// The home screen, the level map and the puzzle on a headless stage over the real back end (a
// store in a temporary folder and the committed rule scripts), as the start-up leaves them: the
// translations read, the common assets preloaded, the panel registry with the home screen, and
// the map's entries installed. The tutorial, the home screen's countdowns and the random draws
// start afresh in each test; the server clock moves only with Step.
class PuzzleFixture : public play_test::PlayFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A player with full energy, gold and diamonds, an apple tree and the tutorial done.
  static protocol::Player Farmer();
  // A new player as the first login leaves it: nothing planted, the tutorial ahead.
  static protocol::Player Newcomer();
  // Starts the back end with the player and opens the home screen over it.
  ui::MainUI* Open(const protocol::Player& player);
  platform::Stage& stage() { return holder_->stage(); }

  // Frames of frameSeconds for at least seconds, the clock moving with them. The puzzle's timing
  // does not hang on the frame rate, so the tests take long frames.
  void Step(double seconds, double frameSeconds = 0.1);
  // The pointer at canvas-centred UI units, as the stage routes it.
  void Down(platform::Vec2 at);
  void Move(platform::Vec2 at);
  void Up(platform::Vec2 at);
  // A tap on the node's centre through the stage's routing (what lies on top takes it).
  void Tap(platform::Node* node);
  // Waits (frames, real time bounded) until every request sent so far has answered.
  void Replied();

  // Opens the map through the home screen's puzzle button.
  ui::MapUI* OpenMap();
  // Taps the level's button and waits for the puzzle to open; null when it does not.
  ui::Puzzle* StartLevel(int32_t level);
  // The canvas position of a cell's centre on the board.
  platform::Vec2 Cell(int32_t column, int32_t row);
  // Draws the chain with one finger: down on its first cell, a move to each next, up on the
  // last; then lets the lock run out (the removal and the drops).
  void Draw(const Chain& chain, bool waitLock = true);
  // The chains that win the open puzzle from its start, computed on the board model; empty when
  // the greedy player cannot win it.
  std::vector<Chain> WinningChains();
  // Draws the winning chains and waits for the result; false when there are none.
  bool Win();

  // The operations of a message id in the local operation log, oldest first.
  std::vector<std::string> Operations(int32_t msgId);
  // The active node at the end of a path under the canvas, or null.
  platform::Node* Shown(const std::string& path);

 protected:
  std::unique_ptr<ui_test::StageHolder> holder_;
  ui::MainUI* main_ = nullptr;
};

}  // namespace puzzle_test
