// The sowing puzzle played end to end: farm-servers, then farm --headless with an input script,
// as separate processes. A new guest is led by the tutorial from the home screen to the level
// map, starts the first level, draws its chains until the goals are met, closes the result and
// plants the won sapling; the game server's store then holds one start and one finish, the
// sapling planted as the rules granted it, the star it brings and the tutorial's first steps
// completed.
//
// The board follows from the random generator's state in the player record: the test seeds
// that state on the game server, draws the same sequence the rules will draw and plans the
// chains on the client's own board model, over the rule scripts' configuration loaded here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/api/config.h"
#include "game/guide/guide_type.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/state/farm_formulas.h"
#include "game/state/global_data.h"
#include "platform/screen/stage.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "standin/servers/game_store.h"
#include "tests/e2e/game_records.h"
#include "tests/e2e/startup_e2e.h"
#include "tests/play/play_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/farm_process.h"
#include "ui/puzzle/game_config.h"

namespace {

using platform::Vec2;
using play_test::Chain;
using protocol::Player;

constexpr int32_t kApple = 1;  // the tutorial's first puzzles sow apples
constexpr int32_t kSequenceLength = 32;
constexpr int32_t kRandomKey = 1;
// The board's centre on the canvas as the puzzle screen lays it out on the design screen.
constexpr Vec2 kBoardCentre{0, -250};
// Frames of 100 ms, few for the game's times: a tutorial line takes taps after its second; a
// chain of up to five pieces is drawn and its pieces fly off and drop within 1.8 s.
constexpr const char* kFrameMs = "100";
constexpr int kLineFrames = 12;
constexpr int kChainFrames = 20;
// Frames a run that ends by its count keeps for the start-up's exchanges, which take real time
// while the frames pass as fast as they are drawn.
constexpr int64_t kExchangeFrames = 600;

// The generator of the rules' board sequences, from the state the record keeps.
std::vector<uint64_t> Sequence(uint64_t state) {
  std::vector<uint64_t> values;
  for (int i = 0; i < kSequenceLength; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    values.push_back(state >> 33);
  }
  return values;
}

std::string StateBytes(uint64_t state) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>((state >> (8 * i)) & 0xFF);
  }
  return bytes;
}

std::string Design(int32_t column, int32_t row) {
  const Vec2 canvas =
      kBoardCentre + Vec2{ui::GameConfig::puzzleLength *
                              (static_cast<float>(column) + 0.5f - ui::GameConfig::xCount / 2.0f),
                          ui::GameConfig::puzzleLength *
                              (static_cast<float>(row) + 0.5f - ui::GameConfig::yCount / 2.0f)};
  const Vec2 d = platform::Stage::CanvasToDesign(canvas);
  return std::to_string(static_cast<int>(d.x)) + " " + std::to_string(static_cast<int>(d.y));
}

// One finger along the chain, starting `frame` frames after the script's last await.
std::string DrawLines(const Chain& chain, int frame) {
  std::string lines =
      std::to_string(frame) + " down " + Design(chain[0].first, chain[0].second) + "\n";
  for (size_t i = 1; i < chain.size(); ++i) {
    lines += std::to_string(frame + static_cast<int>(i)) + " move " +
             Design(chain[i].first, chain[i].second) + "\n";
  }
  lines += std::to_string(frame + static_cast<int>(chain.size())) + " up " +
           Design(chain.back().first, chain.back().second) + "\n";
  return lines;
}

// Waits out a tutorial line's second and taps it away once no request holds the screen; the
// lines after it count from then.
std::string CloseLine() {
  return std::string("await @DialogUI/closeMaskBT 600\n") + e2e::AwaitIdle() +
         std::to_string(kLineFrames) + " tap @DialogUI/closeMaskBT\n";
}

// The first chain goes under the tutorial's highlight on the bottom row, the pieces of columns
// 1 to 4; a chain may be drawn from either end.
bool StartsUnderHighlight(Chain& chain) {
  const auto under = [](const std::pair<int32_t, int32_t>& cell) {
    return cell.second == 0 && cell.first >= 1 && cell.first <= 4;
  };
  if (under(chain.front())) {
    return true;
  }
  if (under(chain.back())) {
    std::reverse(chain.begin(), chain.end());
    return true;
  }
  return false;
}

// A chain of three pieces of one type from the cell, over the eight neighbours; empty when none.
Chain ThreeFrom(const game::PuzzleManager& board, int32_t x, int32_t y) {
  const int32_t type = board.PuzzleInfoAt(x, y)->puzzleType;
  const auto same = [&](int32_t cx, int32_t cy) {
    const auto piece = board.PuzzleInfoAt(cx, cy);
    return piece != nullptr && piece->puzzleType == type;
  };
  for (int32_t dx1 = -1; dx1 <= 1; ++dx1) {
    for (int32_t dy1 = -1; dy1 <= 1; ++dy1) {
      const int32_t x1 = x + dx1;
      const int32_t y1 = y + dy1;
      if ((dx1 == 0 && dy1 == 0) || !same(x1, y1)) {
        continue;
      }
      for (int32_t dx2 = -1; dx2 <= 1; ++dx2) {
        for (int32_t dy2 = -1; dy2 <= 1; ++dy2) {
          const int32_t x2 = x1 + dx2;
          const int32_t y2 = y1 + dy2;
          if ((x2 == x && y2 == y) || (dx2 == 0 && dy2 == 0) || !same(x2, y2)) {
            continue;
          }
          return {{x, y}, {x1, y1}, {x2, y2}};
        }
      }
    }
  }
  return {};
}

// Chains that use up every step without meeting the goals: short chains, of types without an
// open goal where the board has one. Empty when the board would be won anyway.
std::vector<Chain> LosingChains(const std::vector<uint64_t>& sequence, int32_t fruitType) {
  const auto config = backend::Config::GetInstance();
  std::vector<double> goals;
  if (config && config->fruitGoalsDic.contains(fruitType)) {
    goals = config->fruitGoalsDic.at(fruitType).fruitGoalslist;
  }
  auto start =
      game::PuzzleManager::Create(ui::GameConfig::xCount, ui::GameConfig::yCount, fruitType,
                                  sequence, {goals, game::GlobalData::StepCount(), nullptr});
  if (!start.manager) {
    return {};
  }
  game::PuzzleManager& board = *start.manager;
  std::vector<Chain> chains;
  while (!board.isFinish() && board.stepCount() > 0) {
    Chain open;
    Chain spare;
    for (int32_t x = 0; x < board.x(); ++x) {
      for (int32_t y = 0; y < board.y(); ++y) {
        const Chain chain = ThreeFrom(board, x, y);
        if (chain.empty()) {
          continue;
        }
        const auto type = static_cast<size_t>(board.PuzzleInfoAt(x, y)->puzzleType);
        Chain& slot = board.puzzleGoalsList()[type] < board.goals()[type] ? open : spare;
        if (slot.empty()) {
          slot = chain;
        }
      }
    }
    const Chain& chain = spare.empty() ? open : spare;
    game::PuzzleManager::PieceList pieces;
    for (const auto& [x, y] : chain) {
      pieces.push_back(board.PuzzleInfoAt(x, y));
    }
    if (chain.empty() || !board.DoPuzzleInfoList(pieces)) {
      return {};
    }
    chains.push_back(chain);
  }
  return board.isFinish() ? std::vector<Chain>{} : chains;
}

// The home screen's first tutorial line, the puzzle button, the map's first level, the board's
// two lines, the first chain under the highlight and its closing line, the other chains, the
// line of the met goals, the result's way home, and there the planting line and the planting.
std::string PlayFirstLevel(const std::vector<Chain>& chains) {
  std::string lines = e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome();
  lines += CloseLine();
  lines += "await @GuideMaskUI/maskRect 300\n" + e2e::AwaitIdle() + "5 tap @puzzleBT\n";
  lines += "await @MapLevelUI 300\n" + e2e::AwaitIdle() + "5 tap @MapLevelUI\n";
  lines += "await @GlobalUI/Puzzle 300\n";
  lines += CloseLine() + CloseLine();
  lines += "await @GuideMaskUI/maskRect 300\n";
  lines += DrawLines(chains[0], 10);
  lines += CloseLine();
  for (size_t i = 1; i < chains.size(); ++i) {
    lines += DrawLines(chains[i], kLineFrames + 8 + static_cast<int>(i - 1) * kChainFrames);
  }
  lines += CloseLine();
  lines += "await @PuzzleResultUI/content/backBT 300\n";
  lines += e2e::AwaitIdle();
  lines += "10 tap @PuzzleResultUI/content/backBT\n";
  lines += CloseLine();
  lines += "await @plantTreeUI/root/treeImage 600\n" + e2e::AwaitIdle() +
           "5 tap @plantTreeUI/root/treeImage\n";
  return lines;
}

int CountOps(const std::vector<standin::GameOp>& ops, protocol::BizMsgType type) {
  int count = 0;
  for (const standin::GameOp& op : ops) {
    count += op.msgId == type ? 1 : 0;
  }
  return count;
}

// The test process plans the moves on the client's board model, so it runs the rule scripts'
// configuration beside the two programs.
class PuzzleEndToEnd : public play_test::PlayFixture {
 protected:
  using Planner = std::vector<Chain> (*)(const std::vector<uint64_t>&, int32_t);

  // The first generator state from `from` whose board the planner plays in at most maxChains
  // chains (the first of them drawable under the tutorial's highlight when `highlight`); the
  // chains in *chains.
  uint64_t PlannedState(uint64_t from, Planner planner, size_t maxChains, bool highlight,
                        std::vector<Chain>* chains) {
    StartWith(Player());
    for (uint64_t state = from; state < from + 500; ++state) {
      std::vector<Chain> planned = planner(Sequence(state), kApple);
      if (!planned.empty() && planned.size() <= maxChains &&
          (!highlight || StartsUnderHighlight(planned[0]))) {
        *chains = std::move(planned);
        return state;
      }
    }
    ADD_FAILURE() << "no board of a few chains near " << from;
    return from;
  }

  // A guest's first run to the home screen, then the guest's record on the game server with the
  // generator's state and the change, for the next start to take.
  uint32_t SeedGuest(e2e::GameSession& game, uint64_t state,
                     const std::function<void(Player&)>& change) {
    const auto first = game.Play(e2e::TitleToLogin() + e2e::GuestLogin(false), e2e::kHomeScreen);
    EXPECT_TRUE(first.ok()) << first.Describe();
    const auto pid = static_cast<uint32_t>(game.Login().player);
    EXPECT_NE(pid, 0u);
    e2e::ForgetClientRecord(game.clientDir());
    EXPECT_TRUE(e2e::ChangeServerRecord(game.serversDir(), pid, [&](Player& player) {
      protocol::RandomEntry& random = (*player.mutable_randoms())[kRandomKey];
      random.set_type(kRandomKey);
      random.set_state(StateBytes(state));
      change(player);
    }));
    return pid;
  }
};

TEST_F(PuzzleEndToEnd, ANewGuestIsLedFromHomeThroughTheMapToAWonLevelAndPlantsItsSapling) {
  std::vector<Chain> chains;
  const uint64_t state = PlannedState(20261228, play_test::SolveSow, 12, true, &chains);
  ASSERT_FALSE(chains.empty());

  e2e::GameSession game;
  ASSERT_TRUE(game.ok());
  const uint32_t pid = SeedGuest(game, state, [](Player&) {});
  ASSERT_NE(pid, 0u);

  const std::filesystem::path script = game.scratch() / "puzzle.txt";
  std::ofstream(script) << PlayFirstLevel(chains);
  std::string error;
  auto run = testing_support::ChildProcess::Start(
      {testing_support::FarmProgram(), "--headless", "--data", game.clientDir().string(),
       "--servers", game.servers().url(), "--ca", game.servers().caFile().string(), "--frames",
       std::to_string(e2e::kFramesUntilStopped), "--frame-ms", kFrameMs, "--input",
       script.string()},
      {{"SDL_AUDIODRIVER", "dummy"}}, &error);
  ASSERT_NE(run, nullptr) << error;
  // The run goes on until the planting reached the game server; a failed line ends it sooner.
  std::vector<standin::GameOp> ops;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (std::chrono::steady_clock::now() < deadline) {
    ops = e2e::ServerOps(game.serversDir(), pid);
    if (CountOps(ops, protocol::PlantTree) >= 1) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(CountOps(ops, protocol::StartSow), 1) << run->output();
  // The won puzzle's chains went up once, in one finish the server's replay accepted.
  EXPECT_EQ(CountOps(ops, protocol::FinishSow), 1) << run->output();
  ASSERT_EQ(CountOps(ops, protocol::PlantTree), 1) << run->output();
  run->Stop();

  const Player server = e2e::ServerRecord(game.serversDir(), pid);
  ASSERT_TRUE(server.planting_trees().contains(kApple));
  EXPECT_EQ(server.planting_trees().at(kApple).level(), 1);
  EXPECT_EQ(game::farm::StarNow(server), 1);
  EXPECT_EQ(server.warehouse().trees().at(kApple).num(), 0);
  EXPECT_TRUE(server.rand_seq_for_sow().empty());
  for (game::GuideType step :
       {game::GuideType::GuidePuzzleFirst, game::GuideType::GuidePuzzleFirstStart,
        game::GuideType::GuidePuzzleFirstEnd, game::GuideType::GuidePlantTree}) {
    EXPECT_TRUE(server.client_setting().contains(game::GuideTypeName(step)))
        << game::GuideTypeName(step);
  }
  const Player client = e2e::ClientRecord(game.clientDir());
  EXPECT_EQ(client.planting_trees().at(kApple).SerializeAsString(),
            server.planting_trees().at(kApple).SerializeAsString());

  // The next start talks the next open step, not the finished first one.
  const auto again = game.Play(e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome(),
                               "DialogUI/closeMaskBT");
  ASSERT_TRUE(again.ok()) << again.Describe();
  EXPECT_NE(again.output.find("进行对话：GuidePuzzleSecond0"), std::string::npos) << again.output;
  EXPECT_EQ(again.output.find("进行对话：GuidePuzzleFirst0"), std::string::npos) << again.output;
}

// Past the tutorial's puzzle steps, on the first level: chains that use up the steps, the
// add-steps dialog closed, the lost result, and back to the map; no finish goes out.
TEST_F(PuzzleEndToEnd, ALostLevelOffersStepsThenShowsTheLossAndReturnsToTheMap) {
  std::vector<Chain> chains;
  const uint64_t state = PlannedState(20261228, LosingChains, 24, false, &chains);
  ASSERT_FALSE(chains.empty());

  e2e::GameSession game;
  ASSERT_TRUE(game.ok());
  const uint32_t pid = SeedGuest(game, state, [](Player& player) {
    for (game::GuideType step :
         {game::GuideType::GuidePuzzleFirst, game::GuideType::GuidePuzzleFirstStart,
          game::GuideType::GuidePuzzleFirstEnd}) {
      (*player.mutable_client_setting())[game::GuideTypeName(step)] = 1;
    }
  });
  ASSERT_NE(pid, 0u);

  std::string script = e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome();
  script += "10 tap @puzzleBT\nawait @MapLevelUI 300\n5 tap @MapLevelUI\n";
  script += "await @GlobalUI/Puzzle 300\n";
  for (size_t i = 0; i < chains.size(); ++i) {
    script += DrawLines(chains[i], 20 + static_cast<int>(i) * kChainFrames);
  }
  script += "await @PuzzleStepUI/content/closeBT 300\n" + e2e::AwaitIdle() +
            "5 tap @PuzzleStepUI/content/closeBT\n";
  script += "await @PuzzleResultUI/content/defeatObj 300\n" + e2e::AwaitIdle() +
            "5 tap @PuzzleResultUI/content/backBT\n";
  script += "await @GlobalUI/MapUI 300\n" + e2e::AwaitIdle() + "20 tap @GlobalUI/MapUI/backBT\n";
  const auto run =
      game.Play(script, "", {"--frame-ms", kFrameMs},
                static_cast<int64_t>(chains.size()) * kChainFrames + 200 + kExchangeFrames);
  ASSERT_TRUE(run.ok()) << run.Describe();

  const Player client = e2e::ClientRecord(game.clientDir());
  EXPECT_FALSE(client.rand_seq_for_sow().empty()) << "the lost puzzle was never finished";
  EXPECT_FALSE(client.warehouse().trees().contains(kApple));
}

}  // namespace
