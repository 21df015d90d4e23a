// The home screen played end to end: farm-servers, then farm --headless with input scripts, as
// separate processes. A guest's farm with a ripe tree and a waiting sapling is seeded into the
// stand-in game server between two starts; the sapling is planted with a tap, the ripe fruits
// are swept off their tree, the gold shown rises by their price, and the game server's store
// holds the uploaded operations with the record its replay made of them, the same farm as the
// client's; the next start shows that farm again. Offline, with the servers gone, the farm plays
// on, the badge counts what waits, and everything goes up once the servers are back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/preferences.h"
#include "platform/screen/stage.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "standin/servers/game_store.h"
#include "tests/e2e/game_records.h"
#include "tests/e2e/startup_e2e.h"
#include "tests/game/guide_records.h"
#include "tests/support/child_process.h"
#include "tests/support/farm_process.h"
#include "tests/support/tree_dump_reader.h"

namespace {

using platform::Vec2;
using protocol::Player;

constexpr int32_t kApple = 1;
constexpr int32_t kGrape = 2;
// The price of one apple of a level 2 tree: the table's 8 gold with the tenth on top, rounded up.
constexpr int64_t kApplePrice = 9;
constexpr const char* kCoinText = "TitleUI/gridGroup/coinBT/coinText";
constexpr const char* kBadge = "ZylNetworkBT/networkObj";

// Where a test's client, servers and outputs live.
struct Folders {
  std::filesystem::path client;
  std::filesystem::path servers;
  std::filesystem::path scratch;
};

// ---- the two stores

// The farm of the test in the game server's record: an apple tree of level 2 whose two fruits
// ripened long ago, and one grape sapling in the warehouse, with the tutorial behind.
void SeedFarm(const Folders& at, uint32_t pid) {
  ASSERT_TRUE(e2e::ChangeServerRecord(at.servers, pid, [](Player& player) {
    protocol::PlantingTree& apple = (*player.mutable_planting_trees())[kApple];
    apple.set_type(kApple);
    apple.set_level(2);
    apple.set_last_fruit_mature_time(0);
    protocol::Tree& sapling = (*player.mutable_warehouse()->mutable_trees())[kGrape];
    sapling.set_type(kGrape);
    sapling.set_num(1);
    game_test::CompleteTutorial(player);
  }));
}

int CountOps(const std::vector<standin::GameOp>& ops, protocol::BizMsgType type) {
  int count = 0;
  for (const standin::GameOp& op : ops) {
    count += op.msgId == type ? 1 : 0;
  }
  return count;
}

// Waits until the game server's store holds the planting and the two harvests.
std::vector<standin::GameOp> AwaitUploads(const Folders& at, uint32_t pid) {
  std::vector<standin::GameOp> ops;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (std::chrono::steady_clock::now() < deadline) {
    ops = e2e::ServerOps(at.servers, pid);
    if (CountOps(ops, protocol::PlantTree) >= 1 && CountOps(ops, protocol::HarvestFruits) >= 2) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return ops;
}

// The game server's record, made by its replay of the uploads, holds the client's farm.
void ExpectServerAgrees(const Folders& at, uint32_t pid) {
  const Player server = e2e::ServerRecord(at.servers, pid);
  const Player client = e2e::ClientRecord(at.client);
  EXPECT_EQ(server.gold(), 2 * kApplePrice);
  EXPECT_EQ(server.gold(), client.gold());
  ASSERT_TRUE(server.planting_trees().contains(kGrape));
  ASSERT_TRUE(client.planting_trees().contains(kGrape));
  EXPECT_EQ(server.planting_trees().at(kGrape).SerializeAsString(),
            client.planting_trees().at(kGrape).SerializeAsString());
  EXPECT_EQ(server.planting_trees().at(kApple).SerializeAsString(),
            client.planting_trees().at(kApple).SerializeAsString());
  EXPECT_EQ(server.warehouse().trees().at(kGrape).num(), 0);
  EXPECT_EQ(client.warehouse().trees().at(kGrape).num(), 0);
}

// ---- the runs

std::string Design(Vec2 canvas) {
  const Vec2 d = platform::Stage::CanvasToDesign(canvas);
  return std::to_string(static_cast<int>(d.x)) + " " + std::to_string(static_cast<int>(d.y));
}

std::string AwaitHome() {
  return std::string("await @") + e2e::kHomeScreen + " 1500\n";
}

// On the home screen, which turned to the grape's plot by itself: a tap on the faded tree plants
// it; a swipe of the ground to the right turns to the apple tree; a sweep over its two fruits
// picks them. Offline, the offline badge is awaited after the picks. Then the game plays on
// until the test, which watches the game server's store, ends the run.
std::string PlantAndPick(bool thenAwaitOffline) {
  const float base = -260;  // the tree base line at the design size
  // The apple tree of level 2: its crown's centre over the trunk, its fruits at the table's
  // points (2, -4) and (-94, -36) of that centre.
  const float crown = base + (180 + 250 * 0.25f) * 1.1f;
  std::string lines;
  lines += "await @plantTreeUI/root/treeImage 600\n";
  lines += "5 tap @plantTreeUI/root/treeImage\n";
  lines += "await @treeUI/treeTopRoot/treeTop 600\n" + e2e::AwaitIdle();
  lines += "5 down " + Design({-200, base - 140}) + "\n";
  lines += "6 move " + Design({0, base - 140}) + "\n";
  lines += "7 move " + Design({250, base - 140}) + "\n";
  lines += "8 up " + Design({250, base - 140}) + "\n";
  lines += "40 down " + Design({2, crown + 40}) + "\n";
  lines += "41 move " + Design({2, crown - 4}) + "\n";
  lines += "42 move " + Design({-50, crown - 20}) + "\n";
  lines += "43 move " + Design({-94, crown - 36}) + "\n";
  lines += "44 up " + Design({-94, crown - 36}) + "\n";
  if (thenAwaitOffline) {
    lines += std::string("await @") + kBadge + " 3000\n";
  }
  lines += "8000 tap @starBT\n";
  return lines;
}

// Dumps of the UI tree every `every` frames up to `last`, so that the newest shows the state of
// a run of unknown length.
struct Dumps {
  int every = 25;
  int last = 5000;

  std::filesystem::path File(const Folders& at, int frame) const {
    return at.scratch / ("tree" + std::to_string(frame) + ".json");
  }
  std::vector<std::string> Arguments(const Folders& at) const {
    std::vector<std::string> arguments;
    for (int frame = every; frame <= last; frame += every) {
      arguments.push_back("--dump-tree");
      arguments.push_back(std::to_string(frame) + ":" + File(at, frame).string());
    }
    return arguments;
  }
  // The newest dump; while the run goes on, the newest one written whole.
  std::optional<testing_support::TreeDump> Newest(const Folders& at, bool running) const {
    for (int frame = last; frame >= every; frame -= every) {
      if (!std::filesystem::exists(File(at, frame))) {
        continue;
      }
      std::string error;
      auto dump = testing_support::TreeDump::Load(File(at, frame), &error);
      if (!dump && running) {
        continue;
      }
      EXPECT_TRUE(dump.has_value()) << error;
      return dump;
    }
    return std::nullopt;
  }
  void Remove(const Folders& at) const {
    for (int frame = every; frame <= last; frame += every) {
      std::filesystem::remove(File(at, frame));
    }
  }
};

// The text of the one visible node at the path, "" when there is none.
std::string VisibleText(const testing_support::TreeDump& dump, const std::string& path) {
  const testing_support::TreeDump::Node* node = dump.FindVisible(path);
  return node != nullptr && node->contains("text") ? (*node)["text"].get<std::string>() : "";
}

// Waits until the newest dump of a running farm holds what `shows` looks for.
template <class F>
bool AwaitShown(const Folders& at, const Dumps& dumps, F shows) {
  for (int wait = 0; wait < 300; ++wait) {
    auto dump = dumps.Newest(at, true);
    if (dump && shows(*dump)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool GoldShown(const testing_support::TreeDump& dump) {
  return VisibleText(dump, kCoinText) == std::to_string(2 * kApplePrice);
}

// farm run by the test itself, so that the test can act while it plays: --headless on the
// client folder against the servers at url, with the script and the dumps.
std::unique_ptr<testing_support::ChildProcess> StartFarm(const Folders& at, const std::string& url,
                                                         const std::filesystem::path& ca,
                                                         const std::string& script,
                                                         const Dumps& dumps) {
  const std::filesystem::path file = at.scratch / "script.txt";
  std::ofstream(file) << script;
  std::vector<std::string> argv = {testing_support::FarmProgram(),
                                   "--headless",
                                   "--data",
                                   at.client.string(),
                                   "--servers",
                                   url,
                                   "--ca",
                                   ca.string(),
                                   "--frames",
                                   std::to_string(dumps.last),
                                   "--input",
                                   file.string()};
  for (const std::string& dump : dumps.Arguments(at)) {
    argv.push_back(dump);
  }
  std::string error;
  auto farm = testing_support::ChildProcess::Start(argv, {{"SDL_AUDIODRIVER", "dummy"}}, &error);
  EXPECT_NE(farm, nullptr) << error;
  return farm;
}

// Waits until the text stands `times` times in the process's output.
bool AwaitOutput(const testing_support::ChildProcess& process, const std::string& text, int times,
                 std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string output = process.output();
    int found = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
      ++found;
    }
    if (found >= times) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(HomeEndToEnd, AGuestPlantsPicksRipeFruitAndFindsTheSameFarmOnTheNextStart) {
  e2e::GameSession game;
  ASSERT_TRUE(game.ok());
  const Folders at{game.clientDir(), game.serversDir(), game.scratch()};
  const auto first = game.Play(e2e::TitleToLogin() + e2e::GuestLogin(false), e2e::kHomeScreen);
  ASSERT_TRUE(first.ok()) << first.Describe();
  const uint32_t pid = static_cast<uint32_t>(game.Login().player);
  ASSERT_NE(pid, 0u);
  e2e::ForgetClientRecord(at.client);
  SeedFarm(at, pid);

  const Dumps dumps;
  auto farm = StartFarm(
      at, game.servers().url(), game.servers().caFile(),
      e2e::TitleToLogin() + e2e::GuestLogin(true) + AwaitHome() + PlantAndPick(false), dumps);
  ASSERT_NE(farm, nullptr);
  const std::vector<standin::GameOp> ops = AwaitUploads(at, pid);
  EXPECT_EQ(CountOps(ops, protocol::PlantTree), 1) << farm->output();
  EXPECT_EQ(CountOps(ops, protocol::HarvestFruits), 2);
  // The two apples' gold, as the rules granted it, on the resource bar.
  EXPECT_TRUE(AwaitShown(at, dumps, GoldShown)) << farm->output();
  EXPECT_EQ(farm->output().find("收获果实失败"), std::string::npos) << farm->output();
  farm->Stop();
  farm.reset();
  ExpectServerAgrees(at, pid);

  // The next start shows the same farm: the gold, and the apple tree on the first page.
  dumps.Remove(at);
  const auto again =
      game.Play(e2e::TitleToLogin() + e2e::GuestLogin(true) + AwaitHome() + "30 tap @starBT\n",
                "HelpInfoUI/content", dumps.Arguments(at));
  ASSERT_TRUE(again.ok()) << again.Describe();
  const auto back = dumps.Newest(at, false);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(GoldShown(*back)) << back->Outline();
  EXPECT_TRUE(back->IsVisible("treeUI/treeTopRoot/treeTop"));
  EXPECT_EQ(VisibleText(*back, "namePlate/fruitName"), "Apple");
}

// farm-servers that the test can take away and bring back on the same port, and one client
// folder: what the offline run needs beside the start-up's session.
class OfflineWorld {
 public:
  OfflineWorld() {
    folders_ = {dir_.path() / "client", dir_.path() / "servers", dir_.path()};
    std::filesystem::create_directories(folders_.client);
    std::filesystem::create_directories(folders_.servers);
    servers_ = testing_support::FarmServers::Start(folders_.servers, &error_);
    if (servers_ != nullptr) {
      port_ = servers_->port();
    }
  }
  bool ok() const { return servers_ != nullptr; }
  const std::string& error() const { return error_; }
  const Folders& folders() const { return folders_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::filesystem::path caFile() const { return folders_.servers / "ca.pem"; }

  testing_support::FarmResult Play(const std::string& script, const std::string& untilPath) {
    testing_support::FarmRun run;
    run.dataDir = folders_.client;
    run.serversUrl = url();
    run.caFile = caFile();
    run.frames = 3000;
    run.inputScript = script;
    run.extraArguments = {"--until", untilPath};
    run.timeLimit = std::chrono::seconds(60);
    return testing_support::RunFarm(run, folders_.scratch);
  }
  uint32_t Pid() const {
    platform::Preferences prefs(folders_.client / platform::Preferences::kFileName);
    return static_cast<uint32_t>(prefs.GetInt("sdkPlayerId"));
  }
  void StopServers() {
    servers_.reset();
    restarted_.reset();
  }
  // The servers again, on the port the client knows.
  bool RestartServers() {
    restarted_ = testing_support::ChildProcess::Start(
        {testing_support::FarmServersProgram(), "--data", folders_.servers.string(), "--port",
         std::to_string(port_)},
        {}, &error_);
    return restarted_ != nullptr && restarted_->WaitForLine("ready", std::chrono::seconds(20));
  }

 private:
  testing_support::TempDir dir_;
  Folders folders_;
  std::unique_ptr<testing_support::FarmServers> servers_;
  std::unique_ptr<testing_support::ChildProcess> restarted_;
  int port_ = 0;
  std::string error_;
};

// The offline badge's count in the newest dump of a running farm, when it shows.
std::optional<int> OfflineCount(const Folders& at, const Dumps& dumps) {
  auto dump = dumps.Newest(at, true);
  if (!dump || !dump->IsVisible(kBadge)) {
    return std::nullopt;
  }
  return std::atoi(VisibleText(*dump, std::string(kBadge) + "/numText").c_str());
}

TEST(HomeEndToEnd, OfflineTheFarmGoesOnAndUploadsEverythingOnceTheServerIsBack) {
  OfflineWorld world;
  ASSERT_TRUE(world.ok()) << world.error();
  const Folders& at = world.folders();
  const auto first = world.Play(e2e::TitleToLogin() + e2e::GuestLogin(false), e2e::kHomeScreen);
  ASSERT_TRUE(first.ok()) << first.Describe();
  const uint32_t pid = world.Pid();
  ASSERT_NE(pid, 0u);
  e2e::ForgetClientRecord(at.client);
  SeedFarm(at, pid);

  // farm plays by itself while the test takes the servers away and brings them back.
  const Dumps dumps{50, 9000};
  auto farm = StartFarm(
      at, world.url(), world.caFile(),
      e2e::TitleToLogin() + e2e::GuestLogin(true) + AwaitHome() + PlantAndPick(true), dumps);
  ASSERT_NE(farm, nullptr);
  // The home screen's start has asked for offline income: then the servers go.
  ASSERT_TRUE(AwaitOutput(*farm, "离线收益：", 1, std::chrono::seconds(60))) << farm->output();
  world.StopServers();
  // Planted and picked offline: the client's rules answered.
  ASSERT_TRUE(AwaitOutput(*farm, "收获果实：", 2, std::chrono::seconds(60))) << farm->output();
  EXPECT_EQ(e2e::ServerOps(at.servers, pid).size(), 0u) << "nothing reached the server meanwhile";
  // The badge shows the operations waiting for the server.
  std::optional<int> queued;
  for (int wait = 0; wait < 300 && !queued; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    queued = OfflineCount(at, dumps);
  }
  ASSERT_TRUE(queued.has_value()) << farm->output();
  EXPECT_GE(*queued, 3) << "the planting and the two harvests wait";
  EXPECT_TRUE(AwaitShown(at, dumps, GoldShown)) << "the gold is the client's at once";

  // Back on its port, the game server takes everything queued, and the badge goes.
  ASSERT_TRUE(world.RestartServers()) << world.error();
  const std::vector<standin::GameOp> ops = AwaitUploads(at, pid);
  EXPECT_EQ(CountOps(ops, protocol::PlantTree), 1);
  EXPECT_EQ(CountOps(ops, protocol::HarvestFruits), 2) << farm->output();
  EXPECT_TRUE(AwaitShown(
      at, dumps, [](const testing_support::TreeDump& dump) { return !dump.IsVisible(kBadge); }));
  farm->Stop();
  farm.reset();
  ExpectServerAgrees(at, pid);
}

}  // namespace
