#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/puzzle/puzzle_info.h"

namespace game {

// Why a puzzle could not start. The rule scripts' board (standin/rules/sow_board.lua) refuses
// the same sequences with the codes named in PuzzleFaultText.
enum class PuzzleFault {
  kNone,
  kBadSize,              // columns or rows not positive
  kEmptySequence,        // the random sequence holds no value
  kValueOutOfRange,      // a value's low 32 bits are 2^31 or more: it maps to no piece type
  kEndlessRegeneration,  // every board the sequence can give is rejected
};

// "none", "bad_size", "empty_sequence", "bad_value", "endless_regeneration".
std::string_view PuzzleFaultText(PuzzleFault fault);

// What a puzzle needs from the configuration and the player state, copied in at the start.
struct PuzzleRules {
  // Goals per piece type (entry t for type t), as the configuration holds them; each is
  // truncated toward zero. A missing entry counts as 0 (no goal).
  std::vector<double> fruitGoalslist;
  // The step allowance of a puzzle (`GlobalData.StepCount`).
  int32_t stepCount = 0;
  // Receives the error line logged for every rejected board; may be empty.
  std::function<void(std::string_view)> logError;
};

// The board of one sowing puzzle: a grid of pieces drawn from the puzzle's random sequence, the
// step counter and the removed counts per type. The rule scripts rebuild the same board from the
// same sequence, so the order of every draw below is part of the protocol.
//
// Main thread only. The manager owns its copy of the sequence; pieces are shared with the
// caller and stay valid while the caller holds them.
class PuzzleManager {
 public:
  using Piece = std::shared_ptr<PuzzleInfo>;
  using PieceList = std::vector<Piece>;

  struct Start {
    std::unique_ptr<PuzzleManager> manager;  // null unless fault is kNone
    PuzzleFault fault = PuzzleFault::kNone;
  };

  // Validates the sequence and builds the first accepted board (`PuzzleManager.Init`).
  static Start Create(int32_t columns, int32_t rows, int32_t fruitType,
                      std::vector<uint64_t> randomList, PuzzleRules rules);

  // kNone when the sequence can drive a board: not empty, every low half below 2^31.
  static PuzzleFault CheckRandomList(const std::vector<uint64_t>& randomList);

  PuzzleManager(const PuzzleManager&) = delete;
  PuzzleManager& operator=(const PuzzleManager&) = delete;

  // Resets counters and goals and builds boards until one is accepted. Gives
  // kEndlessRegeneration, and leaves the board refusing every chain, when the draw state at the
  // start of a board comes round again: from there the same rejected boards would repeat.
  PuzzleFault Init(int32_t fruitType);
  // A new grid, one draw per cell, column by column, each column bottom to top.
  void InitPuzzleInfos();
  // True when some cell has at least two pieces of its own type among its eight neighbours.
  bool CheckPuzzleInfos() const;
  // Draws one type (a forced type first) and builds the piece for the cell.
  Piece CreatePuzzleInfo(int32_t column, int32_t row);
  // Consumes one value of the sequence, cyclically, and maps it to a type.
  int32_t RandomTypeNext();

  // The pieces at the four sides (left, right, up, down), then unless `fourSides` the four
  // corners (up-left, down-left, up-right, down-right), each only inside the board. Empty for a
  // null piece.
  PieceList PuzzleInfoListAroundPuzzleInfo(const Piece& piece, bool fourSides) const;
  // Every piece of the piece's type, column by column, bottom to top. Empty for a null piece.
  PieceList PuzzleInfoListSameWithPuzzleInfo(const Piece& piece) const;

  // Validates one chain, given in drawing order, and applies it: the step, the removed count,
  // the goals, then the collapse and refill. The new pieces, or nullopt when the chain is
  // refused (nothing changes then). Pieces that are not the board's current pieces are refused.
  std::optional<PieceList> DoPuzzleInfoList(const PieceList& chain);
  // Lets the survivors fall and refills the emptied cells; every piece passed gets
  // `destroyCount` = chainLength. The new pieces in drawing order.
  PieceList DoPuzzleInfoListNow(int32_t chainLength);
  // Adds the step allowance once more (the allowance at this moment, `GlobalData.StepCount`).
  void BuyStep(int32_t stepCount);

  // The piece on a cell, null outside the board.
  Piece PuzzleInfoAt(int32_t column, int32_t row) const;

  int32_t x() const { return x_; }
  int32_t y() const { return y_; }
  int32_t fruitType() const { return fruitType_; }
  int32_t stepCount() const { return stepCount_; }
  int32_t stepBuyIndex() const { return stepBuyIndex_; }
  int32_t goalFinishCount() const { return goalFinishCount_; }
  bool isFinish() const { return isFinish_; }
  // Pieces removed so far, per type.
  const std::array<int32_t, PuzzleInfo::PuzzleCount>& puzzleGoalsList() const {
    return puzzleGoalsList_;
  }
  // The goals per type after truncation.
  const std::array<int32_t, PuzzleInfo::PuzzleCount>& goals() const { return goals_; }
  // Per type, the draws since that type was last drawn.
  const std::array<int32_t, PuzzleInfo::PuzzleCount>& puzzleTypeList() const {
    return puzzleTypeList_;
  }
  const std::vector<uint64_t>& randomList() const { return randomList_; }
  size_t randomIndex() const { return randomIndex_; }
  // Boards rejected by the acceptance test since the last Init.
  int32_t rejectedBoardCount() const { return rejectedBoardCount_; }

 private:
  PuzzleManager(int32_t columns, int32_t rows, std::vector<uint64_t> randomList, PuzzleRules rules);

  bool IsBoardPiece(const Piece& piece) const;
  void UpdateGoals();

  int32_t x_;
  int32_t y_;
  // [column][row]; cell [c][r] holds the piece whose x is c and y is r.
  std::vector<PieceList> puzzleInfos_;
  std::array<int32_t, PuzzleInfo::PuzzleCount> puzzleGoalsList_{};
  std::array<int32_t, PuzzleInfo::PuzzleCount> goals_{};
  int32_t fruitType_ = 0;
  int32_t stepCount_ = 0;
  int32_t stepBuyIndex_ = 0;
  int32_t goalFinishCount_ = 0;
  bool isFinish_ = false;
  // False after a failed Init: the board then refuses every chain.
  bool playable_ = false;
  const std::vector<uint64_t> randomList_;
  size_t randomIndex_ = 0;
  std::array<int32_t, PuzzleInfo::PuzzleCount> puzzleTypeList_{};
  int32_t rejectedBoardCount_ = 0;
  PuzzleRules rules_;
};

}  // namespace game
