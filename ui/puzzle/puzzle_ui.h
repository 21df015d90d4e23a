#pragma once

#include <cstdint>
#include <memory>

#include "game/puzzle/puzzle_info.h"
#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

class Puzzle;

// The view of one piece on the board: its picture (lit while selected), the selection's
// shrink, the fall to the piece's cell after a collapse, and the removal that flings it at the
// seed. It follows its piece (`info`) every frame: the board moves pieces, the view catches up.
// A view is owned by the board's node until its removal moves it to the panel's flight layer,
// where it destroys itself when it lands. Main thread only.
class PuzzleUI : public platform::Component {
 public:
  platform::Node* nameObject = nullptr;  // hidden, never filled
  platform::Text* nameText = nullptr;
  platform::Image* puzzleImage = nullptr;  // the piece's picture
  Puzzle* puzzle = nullptr;                // the panel, for the flight layer, aim and goals

  std::shared_ptr<game::PuzzleInfo> info;
  bool isSelect = false;         // wanted selection state
  bool isSelectCurrent = false;  // the state the picture shows
  float scaleCurrent = 1;
  int32_t x = 0;  // the cell the view stands at
  int32_t y = 0;
  bool isDrop = false;
  float dropDuration = 0;      // left of the running drop
  float dropWaitDuration = 0;  // waited before the drop
  bool isDestroy = false;      // the removal's flight has begun
  float destroyWaitDuration = 0;

  // Binds the view to a piece at the piece's cell; a piece dropping in starts five rows above.
  void Build(std::shared_ptr<game::PuzzleInfo> piece, bool dropIn);
  void Update(const platform::FrameTime& time) override;
  // One frame of the removal: the stagger by chain position, then the flight.
  void DoDestroy(float deltaTime);

  // The centre of cell (column, row) relative to the board's centre.
  static platform::Vec2 CellPosition(int32_t column, int32_t row);

 private:
  void Fly();
};

// The piece template "Prefabs/UI/PuzzleUI": a 220 x 220 view with the piece's picture.
constexpr const char* kPuzzleUITemplate = "Prefabs/UI/PuzzleUI";
platform::Node* BuildPuzzleUITemplate(platform::Node* parent);

}  // namespace ui
