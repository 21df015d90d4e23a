#pragma once

// The sowing puzzle's panel.
//   1. template parts and state
//   2. opening, ending and the end of a puzzle (puzzle.cpp)
//   3. drawing a chain with one finger (puzzle_touch.cpp)
//   4. the seed that grows as goals are met, the tutorial highlight (puzzle.cpp)
//   5. the template (puzzle_template.cpp)

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/puzzle_manager.h"
#include "game/request/global_request.h"
#include "platform/screen/geometry.h"
#include "platform/screen/tween.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Image;
class Node;
class Text;
struct PointerEvent;
}  // namespace platform

namespace ui {

class LineUI;
class PlantTreeUI;
class PuzzleGoalUIs;
class PuzzleUI;

// The sowing puzzle, played by drawing chains of three or more neighbouring pieces of one kind
// over the board of a PuzzleManager. It shows the pieces, the chain being drawn, the steps
// left, the goals and a seed that grows as goals are met; when the steps run out it offers more
// (PuzzleStepUI), at the end or when the player leaves it shows the result (PuzzleResultUI).
// It sends nothing itself: its opener (the level map, the activity) receives the played chains
// of a won puzzle through the finish callback, at most once per puzzle, and may give a restart
// callback for the result's replay button. Shown over the resource bar; created on first use
// and kept. Main thread only.
class Puzzle : public BaseUI {
 public:
  // ---- 1. template parts and state
  using Chain = game::GlobalRequest::Chain;
  using FinishCallback = std::function<void(const std::vector<Chain>& chains)>;

  platform::Image* bg = nullptr;
  platform::Node* grassParent = nullptr;          // grass strips under the board (a grid layout)
  platform::Image* treeImage = nullptr;           // the seed
  PlantTreeUI* treeUI = nullptr;                  // the grown tree
  platform::Node* touchParent = nullptr;          // takes the touches
  platform::Node* puzzleParent = nullptr;         // the board, parent of the pieces
  platform::Node* puzzleMask = nullptr;           // darkens all but the touched kind while drawing
  platform::Node* lineParent = nullptr;           // parent of the chain marks
  std::string puzzleUI;                           // the piece template
  std::string lineUI;                             // the chain-mark template
  platform::Node* puzzleAnimateParent = nullptr;  // pieces in flight
  platform::Node* stepObj = nullptr;
  platform::Text* stepText = nullptr;
  platform::Text* stepLabel = nullptr;  // the counter's caption
  platform::Node* goalObj = nullptr;
  PuzzleGoalUIs* puzzleGoalsUI = nullptr;
  sdk::ZylButton* backBT = nullptr;
  platform::Image* fadeImage = nullptr;
  platform::Image* fruitIcon = nullptr;

  std::unique_ptr<game::PuzzleManager> manager;
  std::map<const game::PuzzleInfo*, PuzzleUI*> puzzleDic;  // the view of each board piece
  std::vector<PuzzleUI*> selectList;                       // the chain being drawn, in order
  std::vector<LineUI*> selectLineList;   // start marker, segments in order, end marker
  std::vector<Chain> puzzleHistoryList;  // every accepted chain, as its cells in drawing order
  float touchAble = 0;                   // touches are ignored while above 0
  bool isFinish = false;                 // the win is seen; the result follows the lock
  bool isTreeShake = false;              // the seed or tree grows or shakes
  int32_t treeGoalIndex = 0;             // the growth stage shown
  bool isActivity = false;
  FinishCallback callBack;
  std::function<void()> callBackRestart;

  // ---- 2. opening and ending
  // Opens a new puzzle of the fruit type on the board of the sequence; false (the panel stays
  // hidden, the toast says why) when the sequence can drive no board.
  bool BuildPuzzle(int32_t fruitType, std::vector<uint64_t> randomSequence,
                   FinishCallback finishCallback, std::function<void()> restartCallback);
  // Hides the panel and its dialogs and drops every piece view.
  void EndPuzzle();
  // Opens the result: the fruit type for a win, 0 for a loss, -1 for leaving.
  void GameOver(int32_t result);
  // The tutorial highlight: the swipe over row 0 for the first chain, with the whole board open
  // when no chain can start under the swipe; otherwise none.
  void CheckGuideMaskUI(int guide) override;
  // One more removed piece of the type: the goal strip, the seed's growth and its shake.
  void AddGoalCount(int32_t type);
  // Counts the puzzles opened; a reply compares the count it began with.
  uint64_t puzzleSerial() const { return puzzleSerial_; }

  // What the result's return after a lost or abandoned map puzzle opens (MapUI.BuildMapUI),
  // installed by the level map.
  static void SetMapOpener(std::function<void()> opener);

  void Start() override;
  void Update(const platform::FrameTime& time) override;

  // ---- 3. drawing a chain
  // The piece view under a screen point (window pixels from the lower-left corner): without a
  // reference as a touch-down sees it (the margin beside the board counts), with one as a drag
  // sees it (a finger sliding along a line keeps to the line).
  PuzzleUI* PuzzleUIAtScreenPoint(platform::Vec2 screenPoint, const PuzzleUI* reference);
  void OnTouchDown(const platform::PointerEvent& e);
  void OnTouchDrag(const platform::PointerEvent& e);
  void OnTouchUp(const platform::PointerEvent& e);

 private:
  PuzzleUI* AddPieceView(const game::PuzzleManager::Piece& piece, bool dropIn);
  void SelectPuzzleUI(PuzzleUI* view);
  void DeselectLast();
  void ClearSelect();
  LineUI* AddLine();
  void StepsRanOut();
  void Grow();
  void Shake();

  uint64_t puzzleSerial_ = 0;
  platform::TweenPtr treeTween_;  // the seed's or tree's running growth or shake
  bool finishSent_ = false;
};

// The panel's template "Prefabs/UI/Puzzle".
platform::Node* BuildPuzzleTemplate(platform::Node* parent);

}  // namespace ui
