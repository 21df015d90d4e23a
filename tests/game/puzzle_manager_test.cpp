#include "game/puzzle/puzzle_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/board_view.h"
#include "tests/game/lua_sow_board.h"

namespace {

using game::PuzzleFault;
using game::PuzzleManager;
using testing_game::Chain;
using testing_game::ChainPieces;
using testing_game::Columns;
using testing_game::LuaSowBoard;

constexpr uint64_t kHigh = uint64_t{1} << 32;

std::vector<uint64_t> Repeat(std::vector<uint64_t> part, int times) {
  std::vector<uint64_t> all;
  for (int i = 0; i < times; ++i) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<uint64_t> Concat(std::vector<uint64_t> a, const std::vector<uint64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<uint64_t> Range(uint64_t from, uint64_t to) {
  std::vector<uint64_t> values;
  for (uint64_t v = from; v < to; ++v) {
    values.push_back(v);
  }
  return values;
}

// A board of type 2 * (c mod 2) + (r mod 2): no cell has a neighbour of its own type.
const std::vector<uint64_t> kChecker = Repeat({0, 1, 0, 1, 0, 2, 3, 2, 3, 2}, 3);
const std::vector<std::string> kStripes = {"01230", "12301", "23012", "30123", "01230", "12301"};

PuzzleManager::Start Make(std::vector<uint64_t> seq, std::vector<double> goals = {9, 9, 9, 9},
                          int32_t steps = 20) {
  return PuzzleManager::Create(6, 5, 1, std::move(seq), {std::move(goals), steps, nullptr});
}

struct BoardCase {
  const char* name;
  std::vector<uint64_t> seq;
  std::vector<std::string> columns;
  int32_t rejected;
  size_t randomIndex;
  std::array<int32_t, 4> counters;
};

const BoardCase kBoardCases[] = {
    {"OneValueForcesEachOtherTypeInTurn",
     {6},
     {"22222", "22222", "22222", "01322", "22222", "22222"},
     0,
     0,
     {14, 13, 0, 12}},
    {"OneValueOne",
     {1},
     {"11111", "11111", "11111", "02311", "11111", "11111"},
     0,
     0,
     {14, 0, 13, 12}},
    {"OnlyTheLowHalfCounts",
     {5, kHigh + 5},
     {"11111", "11111", "11111", "02311", "11111", "11111"},
     0,
     1,
     {14, 0, 13, 12}},
    {"HighBitOfTheHighHalfIsIgnored",
     {0x8000000000000006u},
     {"22222", "22222", "22222", "01322", "22222", "22222"},
     0,
     0,
     {14, 13, 0, 12}},
    {"RisingValuesGiveStripes", Range(0, 30), kStripes, 0, 0, {1, 0, 3, 2}},
    {"RejectedBoardIsDrawnAgainFromTheNextValues",
     Concat(kChecker, Range(0, 30)),
     kStripes,
     1,
     0,
     {1, 0, 3, 2}},
    // Types 0 and 2 missing from the first 15 draws: the counters stand at [15, 0, 15, 3] and
    // cells (3, 0) and (3, 1) are forced to 0 and 2 without reading a value.
    {"ForcedDrawsReadNoValue",
     Concat(Concat(Repeat({1}, 11), {3, 1, 1, 1}), {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}),
     {"11111", "11111", "13111", "02012", "30123", "01230"},
     0,
     0,
     {0, 3, 2, 1}},
};

void PrintTo(const BoardCase& c, std::ostream* os) {
  *os << c.name;
}

class BoardFromSequence : public testing::TestWithParam<BoardCase> {};

TEST_P(BoardFromSequence, BothSidesBuildTheBoard) {
  const BoardCase& c = GetParam();
  int logged = 0;
  PuzzleManager::Start start = PuzzleManager::Create(
      6, 5, 1, c.seq, {{9, 9, 9, 9}, 20, [&](std::string_view line) {
                         EXPECT_EQ(line, "puzzle数据不符合规则，即将重新生成");
                         ++logged;
                       }});
  ASSERT_EQ(start.fault, PuzzleFault::kNone);
  const PuzzleManager& manager = *start.manager;
  EXPECT_EQ(Columns(manager), c.columns);
  EXPECT_EQ(manager.rejectedBoardCount(), c.rejected);
  EXPECT_EQ(logged, c.rejected);
  EXPECT_EQ(manager.randomIndex(), c.randomIndex);
  EXPECT_EQ(manager.puzzleTypeList(), c.counters);

  LuaSowBoard lua;
  ASSERT_EQ(lua.New(c.seq, {9, 9, 9, 9}, 20), "");
  EXPECT_EQ(Columns(lua), c.columns);
  EXPECT_EQ(lua.Field("rejected"), c.rejected);
  EXPECT_EQ(lua.Field("read_index"), static_cast<int64_t>(c.randomIndex));
  for (int32_t t = 0; t < 4; ++t) {
    EXPECT_EQ(lua.ListEntry("counters", t), c.counters[static_cast<size_t>(t)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, BoardFromSequence, testing::ValuesIn(kBoardCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  std::vector<uint64_t> seq;
  PuzzleFault fault;
};

const FaultCase kFaultCases[] = {
    {"Empty", {}, PuzzleFault::kEmptySequence},
    {"LowHalfTopBitSet", {0x80000000u}, PuzzleFault::kValueOutOfRange},
    {"BadValueAfterGoodOnes", {1, 2, 3, 0xFFFFFFFFu}, PuzzleFault::kValueOutOfRange},
    {"BadValueNeverRead", Concat(Range(0, 30), {kHigh | 0x80000000u}),
     PuzzleFault::kValueOutOfRange},
    // Used cyclically, the rejected board's 30 values give the same rejected board for ever.
    {"EveryBoardRejected", kChecker, PuzzleFault::kEndlessRegeneration},
    {"EveryBoardRejectedTwiceAsLong", Repeat(kChecker, 2), PuzzleFault::kEndlessRegeneration},
    // A thousand rejected boards before the draw state comes round: found, and fast.
    {"EveryBoardRejectedLongSequence", Repeat(kChecker, 1000), PuzzleFault::kEndlessRegeneration},
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FaultySequence : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultySequence, BothSidesRefuseIt) {
  const FaultCase& c = GetParam();
  PuzzleManager::Start start = Make(c.seq);
  EXPECT_EQ(start.fault, c.fault);
  EXPECT_EQ(start.manager, nullptr);

  LuaSowBoard lua;
  EXPECT_EQ(lua.New(c.seq, {9, 9, 9, 9}, 20), game::PuzzleFaultText(c.fault));
}

INSTANTIATE_TEST_SUITE_P(Examples, FaultySequence, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What only the scripts can be handed: numbers that are floats, and values that are not numbers.
TEST(SowBoardScript, TakesOnlyIntegralNumbers) {
  LuaSowBoard lua;
  EXPECT_EQ(lua.NewWith("{6.0}"), "");
  EXPECT_EQ(lua.Piece(0, 0), 2);
  EXPECT_EQ(lua.NewWith("{1.5}"), "bad_value");
  EXPECT_EQ(lua.NewWith("{'6'}"), "bad_value");
  EXPECT_EQ(lua.NewWith("{6, true}"), "bad_value");
  EXPECT_EQ(lua.NewWith("{2^31}"), "bad_value");
  EXPECT_EQ(lua.NewWith("nil"), "empty_sequence");
  EXPECT_EQ(lua.NewWith("{}"), "empty_sequence");

  ASSERT_EQ(lua.NewWith("{6}"), "");
  EXPECT_FALSE(lua.PlayWith("{{x = 0.5}, {x = 1}, {x = 2}}"));
  EXPECT_FALSE(lua.PlayWith("{{x = '0'}, {x = 1}, {x = 2}}"));
  EXPECT_FALSE(lua.PlayWith("{{}, {y = 1}, 7}"));
  EXPECT_FALSE(lua.PlayWith("'not a chain'"));
  EXPECT_EQ(lua.Field("steps"), 20);
  // Absent coordinates are 0 and integral floats are cells.
  EXPECT_TRUE(lua.PlayWith("{{}, {y = 1.0}, {x = 1, y = 2}}"));
  EXPECT_EQ(lua.Field("steps"), 19);
}

TEST(PuzzleManager, RefusesBadSizes) {
  EXPECT_EQ(PuzzleManager::Create(0, 5, 1, {1}, {}).fault, PuzzleFault::kBadSize);
  EXPECT_EQ(PuzzleManager::Create(6, -1, 1, {1}, {}).fault, PuzzleFault::kBadSize);
}

// On the board of the sequence [6]: type 2 everywhere but (3, 0) 0, (3, 1) 1, (3, 2) 3.
struct ChainCase {
  const char* name;
  Chain chain;
  bool accepted;
};

const ChainCase kChainCases[] = {
    {"TwoPieces", {{0, 0}, {0, 1}}, false},
    {"PieceTwice", {{0, 0}, {0, 1}, {0, 0}}, false},
    {"PieceTwiceNotInARow", {{0, 0}, {0, 1}, {1, 1}, {0, 1}}, false},
    {"TwoRowsApart", {{0, 0}, {0, 2}, {0, 3}}, false},
    {"OneColumnFourRowsApart", {{0, 0}, {1, 4}, {1, 3}}, false},
    {"MixedTypes", {{2, 0}, {3, 0}, {2, 1}}, false},
    {"OffTheBoard", {{-1, 0}, {0, 0}, {0, 1}}, false},
    {"Diagonal", {{0, 0}, {1, 1}, {2, 2}}, true},
    {"BendsAndCrosses", {{0, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 1}}, true},
    {"StartsAnywhere", {{5, 4}, {4, 3}, {5, 2}}, true},
};

void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << c.name;
}

class ChainOnBoard : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainOnBoard, BothSidesJudgeItAlike) {
  const ChainCase& c = GetParam();
  PuzzleManager::Start start = Make({6}, {9, 9, 9, 9}, 20);
  ASSERT_NE(start.manager, nullptr);
  PuzzleManager& manager = *start.manager;
  const auto before = Columns(manager);
  auto created = manager.DoPuzzleInfoList(ChainPieces(manager, c.chain));
  EXPECT_EQ(created.has_value(), c.accepted);
  EXPECT_EQ(manager.stepCount(), c.accepted ? 19 : 20);
  if (c.accepted) {
    EXPECT_EQ(created->size(), c.chain.size());
    EXPECT_EQ(manager.puzzleGoalsList()[2], static_cast<int32_t>(c.chain.size()));
  } else {
    EXPECT_EQ(Columns(manager), before);
  }

  LuaSowBoard lua;
  ASSERT_EQ(lua.New({6}, {9, 9, 9, 9}, 20), "");
  EXPECT_EQ(lua.Play(c.chain), c.accepted);
  EXPECT_EQ(lua.Field("steps"), c.accepted ? 19 : 20);
  EXPECT_EQ(Columns(lua), Columns(manager));
}

INSTANTIATE_TEST_SUITE_P(Examples, ChainOnBoard, testing::ValuesIn(kChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PuzzleManager, ChainFallsAndRefillsColumnByColumn) {
  // Stripes with (2, 1) and (3, 2) turned to type 2, then three values for the refill.
  std::vector<uint64_t> seq = Range(0, 30);
  seq[11] = 2;
  seq[17] = 2;
  seq.insert(seq.end(), {7, 5, 4});
  PuzzleManager::Start start = Make(seq);
  ASSERT_NE(start.manager, nullptr);
  PuzzleManager& manager = *start.manager;
  const auto survivor = manager.PuzzleInfoAt(2, 4);
  const auto chain = ChainPieces(manager, {{2, 0}, {2, 1}, {3, 2}});
  auto created = manager.DoPuzzleInfoList(chain);
  ASSERT_TRUE(created.has_value());
  // The removed pieces carry their place in the chain for the screen's removal.
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_TRUE(chain[i]->isDestroy);
    EXPECT_EQ(chain[i]->destroyIndex, static_cast<int32_t>(i));
  }
  ASSERT_EQ(created->size(), 3u);
  EXPECT_EQ(((*created)[0]->x), 2);
  EXPECT_EQ(((*created)[0]->y), 3);
  EXPECT_EQ(((*created)[1]->x), 2);
  EXPECT_EQ(((*created)[1]->y), 4);
  EXPECT_EQ(((*created)[2]->x), 3);
  EXPECT_EQ(((*created)[2]->y), 4);
  const std::vector<std::string> expected = {"01230", "12301", "01231", "30230", "01230", "12301"};
  EXPECT_EQ(Columns(manager), expected);
  // The piece from row 4 fell to row 2 and is still the same piece.
  EXPECT_EQ(manager.PuzzleInfoAt(2, 2), survivor);
  EXPECT_EQ(survivor->y, 2);
  for (int32_t c = 0; c < 6; ++c) {
    for (int32_t r = 0; r < 5; ++r) {
      EXPECT_EQ(manager.PuzzleInfoAt(c, r)->destroyCount, 3);
      EXPECT_FALSE(manager.PuzzleInfoAt(c, r)->isDestroy);
    }
  }
  EXPECT_EQ(manager.randomIndex(), 0u);

  LuaSowBoard lua;
  ASSERT_EQ(lua.New(seq, {9, 9, 9, 9}, 20), "");
  EXPECT_TRUE(lua.Play({{2, 0}, {2, 1}, {3, 2}}));
  EXPECT_EQ(Columns(lua), expected);
}

TEST(PuzzleManager, GoalsFinishThePuzzleOnTheLastStep) {
  // Columns 0 and 1 of type 0, column 2 of type 3.
  const std::vector<uint64_t> seq =
      Concat(Concat(Repeat({0}, 10), Repeat({3}, 5)), {5, 6, 9, 10, 13, 14, 17, 18, 21});
  const std::vector<double> goals = {10, 0, 0, 5};
  const Chain tens = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                      {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}};
  const Chain fives = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  PuzzleManager::Start start = Make(seq, goals, 2);
  ASSERT_NE(start.manager, nullptr);
  PuzzleManager& manager = *start.manager;
  LuaSowBoard lua;
  ASSERT_EQ(lua.New(seq, goals, 2), "");

  ASSERT_TRUE(manager.DoPuzzleInfoList(ChainPieces(manager, tens)).has_value());
  ASSERT_TRUE(lua.Play(tens));
  EXPECT_EQ(manager.goalFinishCount(), 1);
  EXPECT_EQ(lua.Field("goal_finish_count"), 1);
  EXPECT_FALSE(manager.isFinish());
  EXPECT_FALSE(lua.Finished());

  ASSERT_TRUE(manager.DoPuzzleInfoList(ChainPieces(manager, fives)).has_value());
  ASSERT_TRUE(lua.Play(fives));
  EXPECT_EQ(manager.goalFinishCount(), 2);
  EXPECT_EQ(lua.Field("goal_finish_count"), 2);
  EXPECT_TRUE(manager.isFinish());
  EXPECT_TRUE(lua.Finished());
  EXPECT_EQ(manager.stepCount(), 0);
  EXPECT_EQ(lua.Field("steps"), 0);

  // No chain after the win, even with steps.
  manager.BuyStep(5);
  lua.BuyStep(5);
  EXPECT_FALSE(manager.DoPuzzleInfoList(ChainPieces(manager, fives)).has_value());
  std::string reason;
  EXPECT_FALSE(lua.Play(fives, &reason));
  EXPECT_EQ(reason, "finished");
}

TEST(PuzzleManager, StepsRunOutAndAreBought) {
  const Chain chain = {{0, 0}, {0, 1}, {0, 2}};
  PuzzleManager::Start start = Make({6}, {99, 99, 99, 99}, 1);
  ASSERT_NE(start.manager, nullptr);
  PuzzleManager& manager = *start.manager;
  ASSERT_TRUE(manager.DoPuzzleInfoList(ChainPieces(manager, chain)).has_value());
  EXPECT_EQ(manager.stepCount(), 0);
  EXPECT_FALSE(manager.DoPuzzleInfoList(ChainPieces(manager, chain)).has_value());
  manager.BuyStep(3);
  manager.BuyStep(3);
  EXPECT_EQ(manager.stepBuyIndex(), 2);
  EXPECT_EQ(manager.stepCount(), 6);
  EXPECT_TRUE(manager.DoPuzzleInfoList(ChainPieces(manager, chain)).has_value());
  EXPECT_EQ(manager.stepCount(), 5);
}

TEST(PuzzleManager, RefusesPiecesThatAreNotOnTheBoard) {
  PuzzleManager::Start start = Make({6});
  ASSERT_NE(start.manager, nullptr);
  PuzzleManager& manager = *start.manager;
  const auto stale = ChainPieces(manager, {{0, 0}, {0, 1}, {0, 2}});
  ASSERT_TRUE(manager.DoPuzzleInfoList(stale).has_value());
  // The removed pieces still name their old cells; replaying them must not count again.
  EXPECT_FALSE(manager.DoPuzzleInfoList(stale).has_value());
  auto withNull = ChainPieces(manager, {{1, 0}, {1, 1}, {1, 2}});
  withNull[1] = nullptr;
  EXPECT_FALSE(manager.DoPuzzleInfoList(withNull).has_value());
  auto foreign = ChainPieces(manager, {{1, 0}, {1, 1}, {1, 2}});
  foreign[2] = std::make_shared<game::PuzzleInfo>(2, 1, 2);
  EXPECT_FALSE(manager.DoPuzzleInfoList(foreign).has_value());
  EXPECT_EQ(manager.stepCount(), 19);
  EXPECT_EQ(manager.puzzleGoalsList()[2], 3);
}

TEST(PuzzleManager, NeighboursInTheirOrder) {
  PuzzleManager::Start start = Make(Range(0, 30));
  ASSERT_NE(start.manager, nullptr);
  const PuzzleManager& manager = *start.manager;
  auto cells = [](const PuzzleManager::PieceList& list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& piece : list) {
      out.emplace_back(piece->x, piece->y);
    }
    return out;
  };
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(cells(manager.PuzzleInfoListAroundPuzzleInfo(manager.PuzzleInfoAt(2, 2), false)),
            (Cells{{1, 2}, {3, 2}, {2, 3}, {2, 1}, {1, 3}, {1, 1}, {3, 3}, {3, 1}}));
  EXPECT_EQ(cells(manager.PuzzleInfoListAroundPuzzleInfo(manager.PuzzleInfoAt(0, 0), true)),
            (Cells{{1, 0}, {0, 1}}));
  EXPECT_EQ(cells(manager.PuzzleInfoListAroundPuzzleInfo(manager.PuzzleInfoAt(5, 4), false)),
            (Cells{{4, 4}, {5, 3}, {4, 3}}));
  EXPECT_TRUE(manager.PuzzleInfoListAroundPuzzleInfo(nullptr, false).empty());
  // Type 0 of the stripes: (c + r) mod 4 == 0, column by column.
  EXPECT_EQ(cells(manager.PuzzleInfoListSameWithPuzzleInfo(manager.PuzzleInfoAt(0, 0))),
            (Cells{{0, 0}, {0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {4, 4}, {5, 3}}));
}

TEST(PuzzleManager, GoalsAreTruncatedAndMissingOnesCountAsNone) {
  PuzzleManager::Start start = Make({6}, {7.9, -2.5, 1e12});
  ASSERT_NE(start.manager, nullptr);
  EXPECT_EQ(start.manager->goals(), (std::array<int32_t, 4>{7, -2, 2147483647, 0}));
}

}  // namespace
