#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace testing_game {

// One cell of a chain, as the finish request carries it: {column, row}.
using Cell = std::pair<int32_t, int32_t>;
using Chain = std::vector<Cell>;

// The rule scripts' sowing board (standin/rules/sow_board.lua) in a fresh Lua 5.4 state with
// only the base, table, string and math libraries. A Lua error fails the current test.
class LuaSowBoard {
 public:
  struct Replay {
    bool ok = false;
    bool won = false;
    int64_t accepted = 0;
    std::optional<int64_t> refusedAt;
    std::vector<int64_t> removed;
    int64_t steps = 0;
  };

  LuaSowBoard();
  ~LuaSowBoard();
  LuaSowBoard(const LuaSowBoard&) = delete;
  LuaSowBoard& operator=(const LuaSowBoard&) = delete;

  // Builds a board; the empty string on success, else the module's error code.
  std::string New(const std::vector<uint64_t>& seq, const std::vector<double>& goals,
                  int32_t steps);
  // The same with the sequence given as a Lua expression, for values C++ cannot hand over
  // (floats, strings).
  std::string NewWith(const std::string& seqExpression);
  // Plays a chain on the board built last; true when accepted.
  bool Play(const Chain& chain, std::string* reason = nullptr);
  // The same with the chain given as a Lua expression.
  bool PlayWith(const std::string& chainExpression);
  void BuyStep(int32_t allowance);
  // The type on a cell, -1 outside the board.
  int64_t Piece(int32_t x, int32_t y);
  // An integer field of the board (steps, read_index, rejected, goal_finish_count, step_buys).
  int64_t Field(const char* name);
  bool Finished();
  // Entry t (a piece type) of a per-type list of the board (removed, counters, goals).
  int64_t ListEntry(const char* name, int32_t type);
  // The module's replay; the error code when the sequence gives no board.
  std::pair<std::optional<Replay>, std::string> RunReplay(const std::vector<uint64_t>& seq,
                                                          const std::vector<double>& goals,
                                                          int32_t steps,
                                                          const std::vector<Chain>& chains,
                                                          int32_t buys, int32_t allowance);

 private:
  bool PushExpression(const std::string& expression);
  std::string FinishNew();
  void PushSequence(const std::vector<uint64_t>& seq);
  void PushGoals(const std::vector<double>& goals);
  void PushChain(const Chain& chain);
  void PushBoardMethod(const char* name);
  bool Call(int args, int results);

  lua_State* state_;
  int module_ = -2;  // registry reference of the module table
  int board_ = -2;   // registry reference of the board built last
};

}  // namespace testing_game
