#pragma once

#include <cstdint>

namespace game {

// One piece of the sowing board. The board and the puzzle screen share a piece by pointer; the
// board keeps the piece's cell in `x` and `y` and rewrites them when the piece falls.
struct PuzzleInfo {
  // Number of piece types; every per-type list of the board has this many entries.
  static constexpr int32_t PuzzleCount = 4;

  PuzzleInfo(int32_t type, int32_t column, int32_t row) : puzzleType(type), x(column), y(row) {}

  // True when `other` stands on one of the eight cells around this piece (not on its own cell).
  bool IsAroundWithPuzzleInfo(const PuzzleInfo& other) const;

  int32_t puzzleType = 0;
  // Set when the piece belongs to an accepted chain; the board then replaces it.
  bool isDestroy = false;
  int32_t x = 0;  // column, 0 at the left
  int32_t y = 0;  // row, 0 at the bottom
  // Length of the last accepted chain; the screen delays the piece's drop by it.
  int32_t destroyCount = 0;
  // Position of the piece in its accepted chain, from 0; the screen staggers the removal by it.
  int32_t destroyIndex = 0;
};

}  // namespace game
