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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/guide/guide_type.h"
#include "game/state/farm_formulas.h"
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
// Frames of 50 ms, few for the game's times: a tutorial line takes taps after its second; a
// chain's pieces fly off and the new ones drop within about 1.3 s.
constexpr const char* kFrameMs = "50";
constexpr int kLineFrames = 24;
constexpr int kChainFrames = 34;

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

// Waits out a tutorial line's second and taps it away; the lines after it count from the line's
// showing.
std::string CloseLine() {
  return "await @DialogUI/closeMaskBT 600\n" + std::to_string(kLineFrames) +
         " tap @DialogUI/closeMaskBT\n";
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

// The home screen's first tutorial line, the puzzle button, the map's first level, the board's
// two lines, the first chain under the highlight and its closing line, the other chains, the
// line of the met goals, the result's way home, and there the planting line and the planting.
std::string PlayFirstLevel(const std::vector<Chain>& chains) {
  std::string lines = e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome();
  lines += CloseLine();
  lines += "await @GuideMaskUI/maskRect 300\n5 tap @puzzleBT\n";
  lines += "await @MapLevelUI 300\n5 tap @MapLevelUI\n";
  lines += "await @GlobalUI/Puzzle 300\n";
  lines += CloseLine() + CloseLine();
  lines += "await @GuideMaskUI/maskRect 300\n";
  lines += DrawLines(chains[0], 10);
  lines += CloseLine();
  for (size_t i = 1; i < chains.size(); ++i) {
    lines += DrawLines(chains[i], kLineFrames + 14 + static_cast<int>(i - 1) * kChainFrames);
  }
  lines += CloseLine();
  lines += "await @PuzzleResultUI/content/backBT 300\n10 tap @PuzzleResultUI/content/backBT\n";
  lines += CloseLine();
  lines += "await @plantTreeUI/root/treeImage 600\n5 tap @plantTreeUI/root/treeImage\n";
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
  // The first generator state from `from` whose board the greedy player wins in a few chains,
  // the first of them drawable under the tutorial's highlight; the chains in *chains.
  uint64_t PlannedState(uint64_t from, std::vector<Chain>* chains) {
    StartWith(Player());
    for (uint64_t state = from; state < from + 500; ++state) {
      std::vector<Chain> planned = play_test::SolveSow(Sequence(state), kApple);
      if (!planned.empty() && planned.size() <= 12 && StartsUnderHighlight(planned[0])) {
        *chains = std::move(planned);
        return state;
      }
    }
    ADD_FAILURE() << "no board of a few chains near " << from;
    return from;
  }
};

TEST_F(PuzzleEndToEnd, ANewGuestIsLedFromHomeThroughTheMapToAWonLevelAndPlantsItsSapling) {
  std::vector<Chain> chains;
  const uint64_t state = PlannedState(20261228, &chains);
  ASSERT_FALSE(chains.empty());

  e2e::GameSession game;
  ASSERT_TRUE(game.ok());
  const auto first = game.Play(e2e::TitleToLogin() + e2e::GuestLogin(false), e2e::kHomeScreen);
  ASSERT_TRUE(first.ok()) << first.Describe();
  const auto pid = static_cast<uint32_t>(game.Login().player);
  ASSERT_NE(pid, 0u);
  // The next start takes the server's record, whose generator draws the planned board.
  e2e::ForgetClientRecord(game.clientDir());
  ASSERT_TRUE(e2e::ChangeServerRecord(game.serversDir(), pid, [state](Player& player) {
    protocol::RandomEntry& random = (*player.mutable_randoms())[kRandomKey];
    random.set_type(kRandomKey);
    random.set_state(StateBytes(state));
  }));

  const std::filesystem::path script = game.scratch() / "puzzle.txt";
  std::ofstream(script) << PlayFirstLevel(chains);
  std::string error;
  auto run = testing_support::ChildProcess::Start(
      {testing_support::FarmProgram(), "--headless", "--data", game.clientDir().string(),
       "--servers", game.servers().url(), "--ca", game.servers().caFile().string(), "--frames",
       "3000", "--frame-ms", kFrameMs, "--input", script.string()},
      {{"SDL_AUDIODRIVER", "dummy"}}, &error);
  ASSERT_NE(run, nullptr) << error;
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
}

}  // namespace
