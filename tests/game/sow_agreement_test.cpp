// The client's board model and the rule scripts' board, driven by the same random sequences and
// the same chains, must build the same boards and judge every chain alike.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/puzzle/puzzle_manager.h"
#include "tests/game/board_view.h"
#include "tests/game/lua_sow_board.h"

namespace {

using game::PuzzleFault;
using game::PuzzleManager;
using testing_game::Cell;
using testing_game::Chain;
using testing_game::ChainPieces;
using testing_game::Columns;
using testing_game::LuaSowBoard;

const std::vector<uint64_t> kChecker = {0, 1, 0, 1, 0, 2, 3, 2, 3, 2, 0, 1, 0, 1, 0,
                                        2, 3, 2, 3, 2, 0, 1, 0, 1, 0, 2, 3, 2, 3, 2};

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  int32_t Int(int32_t from, int32_t to) {
    return std::uniform_int_distribution<int32_t>(from, to)(rng_);
  }
  bool Chance(int percent) { return Int(1, 100) <= percent; }

  uint64_t GoodValue() {
    // Any high half; a low half below 2^31.
    return (rng_() & 0xFFFFFFFF00000000u) | (rng_() & 0x7FFFFFFFu);
  }

  std::vector<uint64_t> Sequence() {
    std::vector<uint64_t> seq;
    const int kind = Int(0, 9);
    if (kind == 0) {
      return seq;  // empty
    }
    if (kind == 1) {
      return kChecker;  // every board rejected
    }
    if (kind == 2) {
      // Rejected boards first, then ordinary values.
      seq = kChecker;
    }
    // Short sequences of few values force types often.
    const int32_t length = kind <= 4 ? Int(1, 6) : Int(1, 150);
    for (int32_t i = 0; i < length; ++i) {
      seq.push_back(kind == 3 ? static_cast<uint64_t>(Int(0, 1)) : GoodValue());
    }
    if (kind == 9 && Chance(50)) {
      seq[static_cast<size_t>(Int(0, static_cast<int32_t>(seq.size()) - 1))] |= 0x80000000u;
    }
    return seq;
  }

  std::vector<double> Goals() {
    std::vector<double> goals;
    const int32_t count = Chance(10) ? Int(0, 3) : 4;
    for (int32_t t = 0; t < count; ++t) {
      goals.push_back(Chance(30) ? 0.0 : Int(-2, 25) + (Chance(20) ? 0.75 : 0.0));
    }
    return goals;
  }

  // A chain the board accepts when it has steps: a walk over same-type neighbours.
  Chain ValidChain(const PuzzleManager& manager) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      auto piece = manager.PuzzleInfoAt(Int(0, 5), Int(0, 4));
      Chain chain = {{piece->x, piece->y}};
      const int32_t wanted = Int(3, 9);
      while (static_cast<int32_t>(chain.size()) < wanted) {
        std::vector<Cell> next;
        for (const auto& around : manager.PuzzleInfoListAroundPuzzleInfo(piece, false)) {
          const Cell cell{around->x, around->y};
          if (around->puzzleType == piece->puzzleType &&
              std::find(chain.begin(), chain.end(), cell) == chain.end()) {
            next.push_back(cell);
          }
        }
        if (next.empty()) {
          break;
        }
        const Cell cell = next[static_cast<size_t>(Int(0, static_cast<int32_t>(next.size()) - 1))];
        chain.push_back(cell);
        piece = manager.PuzzleInfoAt(cell.first, cell.second);
      }
      if (chain.size() >= 3) {
        return chain;
      }
    }
    return {{0, 0}, {0, 1}, {0, 2}};
  }

  // A chain spoilt in one of the ways a tampered or broken upload might be.
  Chain BrokenChain(const PuzzleManager& manager) {
    Chain chain = ValidChain(manager);
    switch (Int(0, 6)) {
      case 0:
        chain.resize(2);
        break;
      case 1:
        chain.push_back(chain[static_cast<size_t>(Int(0, static_cast<int32_t>(chain.size()) - 2))]);
        break;
      case 2:
        chain.back().second += chain.back().second >= 2 ? -2 : 2;
        break;
      case 3:
        chain[static_cast<size_t>(Int(0, static_cast<int32_t>(chain.size()) - 1))] = {
            Int(0, 1) == 0 ? -1 : 6, Int(-1, 5)};
        break;
      case 4: {
        // Any cell next to the end, of whatever type.
        const Cell last = chain.back();
        chain.push_back({last.first + Int(-1, 1), last.second + Int(-1, 1)});
        break;
      }
      case 5:
        chain.clear();
        for (int32_t i = Int(0, 5); i > 0; --i) {
          chain.push_back({Int(-1, 6), Int(-1, 5)});
        }
        break;
      default:
        std::reverse(chain.begin(), chain.end());  // still valid
        break;
    }
    return chain;
  }

 private:
  std::mt19937_64 rng_;
};

void ExpectSameState(const PuzzleManager& manager, LuaSowBoard& lua) {
  EXPECT_EQ(Columns(lua), Columns(manager));
  EXPECT_EQ(lua.Field("read_index"), static_cast<int64_t>(manager.randomIndex()));
  EXPECT_EQ(lua.Field("rejected"), manager.rejectedBoardCount());
  EXPECT_EQ(lua.Field("steps"), manager.stepCount());
  EXPECT_EQ(lua.Field("step_buys"), manager.stepBuyIndex());
  EXPECT_EQ(lua.Field("goal_finish_count"), manager.goalFinishCount());
  EXPECT_EQ(lua.Finished(), manager.isFinish());
  for (int32_t t = 0; t < 4; ++t) {
    const auto i = static_cast<size_t>(t);
    EXPECT_EQ(lua.ListEntry("removed", t), manager.puzzleGoalsList()[i]);
    EXPECT_EQ(lua.ListEntry("counters", t), manager.puzzleTypeList()[i]);
    EXPECT_EQ(lua.ListEntry("goals", t), manager.goals()[i]);
  }
}

// The C++ side of a finish replay, with the policy of the scripts' replay: steps are bought
// only when none are left before a chain.
struct CppReplay {
  bool won = false;
  int64_t accepted = 0;
  std::optional<int64_t> refusedAt;
  std::vector<int64_t> removed;
  int64_t steps = 0;
};

CppReplay ReplayOnModel(const std::vector<uint64_t>& seq, const std::vector<double>& goals,
                        int32_t steps, const std::vector<Chain>& chains, int32_t buys,
                        int32_t allowance) {
  PuzzleManager::Start start = PuzzleManager::Create(6, 5, 1, seq, {goals, steps, nullptr});
  CppReplay replay;
  PuzzleManager& manager = *start.manager;
  for (size_t k = 0; k < chains.size(); ++k) {
    if (manager.stepCount() < 1 && buys > 0 && !manager.isFinish()) {
      manager.BuyStep(allowance);
      --buys;
    }
    if (!manager.DoPuzzleInfoList(ChainPieces(manager, chains[k]))) {
      replay.refusedAt = static_cast<int64_t>(k + 1);
      break;
    }
    replay.accepted = static_cast<int64_t>(k + 1);
  }
  replay.won = manager.isFinish();
  for (int32_t removed : manager.puzzleGoalsList()) {
    replay.removed.push_back(removed);
  }
  replay.steps = manager.stepCount();
  return replay;
}

TEST(SowAgreement, RandomSequencesAndChains) {
  Generator gen(20261227);
  LuaSowBoard lua;
  int boards = 0;
  int refusedSequences = 0;
  int acceptedChains = 0;
  int refusedChains = 0;
  int wins = 0;
  int regenerated = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<uint64_t> seq = gen.Sequence();
    const std::vector<double> goals = gen.Goals();
    const int32_t steps = gen.Int(0, 12);
    PuzzleManager::Start start = PuzzleManager::Create(6, 5, 1, seq, {goals, steps, nullptr});
    const std::string luaFault = lua.New(seq, goals, steps);
    ASSERT_EQ(luaFault, start.manager ? "" : std::string(game::PuzzleFaultText(start.fault)));
    if (!start.manager) {
      ++refusedSequences;
      continue;
    }
    ++boards;
    PuzzleManager& manager = *start.manager;
    regenerated += manager.rejectedBoardCount() > 0 ? 1 : 0;
    ExpectSameState(manager, lua);

    std::vector<Chain> played;
    int32_t buys = 0;
    const int32_t allowance = gen.Int(1, 4);
    for (int move = 0; move < 40; ++move) {
      if (manager.stepCount() < 1 && !manager.isFinish() && gen.Chance(60)) {
        manager.BuyStep(allowance);
        lua.BuyStep(allowance);
        ++buys;
      }
      const Chain chain = gen.Chance(60) ? gen.ValidChain(manager) : gen.BrokenChain(manager);
      const bool cppAccepted = manager.DoPuzzleInfoList(ChainPieces(manager, chain)).has_value();
      ASSERT_EQ(lua.Play(chain), cppAccepted) << "move " << move;
      if (cppAccepted) {
        played.push_back(chain);
        ++acceptedChains;
      } else {
        ++refusedChains;
      }
      ExpectSameState(manager, lua);
      if (testing::Test::HasFailure()) {
        return;
      }
    }
    wins += manager.isFinish() ? 1 : 0;

    // The recorded chains, and a tampered copy, replay alike on both sides.
    std::vector<std::vector<Chain>> uploads = {played};
    if (!played.empty()) {
      std::vector<Chain> tampered = played;
      tampered[static_cast<size_t>(gen.Int(0, static_cast<int32_t>(played.size()) - 1))] =
          gen.BrokenChain(manager);
      uploads.push_back(tampered);
    }
    for (const auto& upload : uploads) {
      const CppReplay cpp = ReplayOnModel(seq, goals, steps, upload, buys, allowance);
      auto [luaReplay, code] = lua.RunReplay(seq, goals, steps, upload, buys, allowance);
      ASSERT_TRUE(luaReplay.has_value()) << code;
      EXPECT_EQ(luaReplay->won, cpp.won);
      EXPECT_EQ(luaReplay->ok, cpp.won && !cpp.refusedAt);
      EXPECT_EQ(luaReplay->accepted, cpp.accepted);
      EXPECT_EQ(luaReplay->refusedAt, cpp.refusedAt);
      EXPECT_EQ(luaReplay->removed, cpp.removed);
      EXPECT_EQ(luaReplay->steps, cpp.steps);
    }
    // The game that was played replays to its own result.
    const CppReplay own = ReplayOnModel(seq, goals, steps, played, buys, allowance);
    EXPECT_FALSE(own.refusedAt.has_value());
    EXPECT_EQ(own.won, manager.isFinish());
  }
  // The seeded run must reach every path it is meant to compare.
  EXPECT_GT(boards, 250);
  EXPECT_GT(refusedSequences, 40);
  EXPECT_GT(acceptedChains, 1000);
  EXPECT_GT(refusedChains, 1000);
  EXPECT_GT(wins, 20);
  EXPECT_GT(regenerated, 10);
}

TEST(SowAgreement, ReplayRefusesFaultySequences) {
  LuaSowBoard lua;
  for (const auto& seq : {std::vector<uint64_t>{}, std::vector<uint64_t>{0x80000001u}, kChecker}) {
    auto [replay, code] = lua.RunReplay(seq, {3, 0, 0, 0}, 10, {{{0, 0}, {0, 1}, {0, 2}}}, 0, 0);
    EXPECT_FALSE(replay.has_value());
    EXPECT_EQ(code, game::PuzzleFaultText(PuzzleManager::Create(6, 5, 1, seq, {}).fault));
  }
}

}  // namespace
