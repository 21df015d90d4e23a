#pragma once

#include <string>

#include "game/puzzle/puzzle_manager.h"
#include "tests/game/lua_sow_board.h"

namespace testing_game {

// The pieces on the chain's cells; a cell outside the board gives a null piece, which the board
// refuses.
inline game::PuzzleManager::PieceList ChainPieces(const game::PuzzleManager& manager,
                                                  const Chain& chain) {
  game::PuzzleManager::PieceList pieces;
  for (const Cell& cell : chain) {
    pieces.push_back(manager.PuzzleInfoAt(cell.first, cell.second));
  }
  return pieces;
}

// The board's types, one string per column, bottom row first.
inline std::vector<std::string> Columns(const game::PuzzleManager& manager) {
  std::vector<std::string> columns;
  for (int32_t c = 0; c < manager.x(); ++c) {
    std::string column;
    for (int32_t r = 0; r < manager.y(); ++r) {
      column += static_cast<char>('0' + manager.PuzzleInfoAt(c, r)->puzzleType);
    }
    columns.push_back(column);
  }
  return columns;
}

inline std::vector<std::string> Columns(LuaSowBoard& board) {
  std::vector<std::string> columns;
  for (int32_t c = 0; c < 6; ++c) {
    std::string column;
    for (int32_t r = 0; r < 5; ++r) {
      column += static_cast<char>('0' + board.Piece(c, r));
    }
    columns.push_back(column);
  }
  return columns;
}

}  // namespace testing_game
