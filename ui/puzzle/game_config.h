#pragma once

#include <cstdint>

namespace ui {

// The sowing puzzle's constants as the puzzle screen reads them: the board's size, the cell
// pitch and the views' sizes in design units, and the animations' durations in seconds.
struct GameConfig {
  static constexpr int32_t xCount = 6;                       // columns
  static constexpr int32_t yCount = 5;                       // rows
  static constexpr float puzzleLength = 110;                 // cell pitch
  static constexpr float puzzleLengthUI = puzzleLength * 2;  // a piece's view
  static constexpr float buttonDownOffset = 45;              // margin a touch-down still takes
  static constexpr float puzzleLineLength = 64;              // a chain mark's base size
  static constexpr float puzzleLinePointScale = 20.0f / 64;  // a chain end marker
  static constexpr float puzzleLineScale = 10.0f / 64;       // a chain segment
  static constexpr float puzzleSelectScale = 0.8f;           // a selected piece
  static constexpr float puzzleSelectScaleSpeed = 1;         // scale change per second
  static constexpr float puzzleDropDuration = 0.3f;          // one drop
  static constexpr float puzzleDestroyEachDuration = 0.08f;  // stagger per chain position
  static constexpr float puzzleDestroyDuration1 = 0.1f;      // a removal's recoil
  static constexpr float puzzleDestroyDuration2 = 0.4f;      // its flight to the seed
  static constexpr float puzzleDestroyDurationAll =
      puzzleDestroyDuration1 + puzzleDestroyDuration2;  // removal before drops start
};

}  // namespace ui
