// The tree, fast-time, shop and mission panels played end to end: farm-servers, then farm
// --headless with an input script that opens each panel from its home-screen button, as separate
// processes. A tree upgraded while the gold lasts and refused once it does not; a shop offer
// bought with its reward popup; fast time used for free and its daily mission claimed. The farm
// of each test is seeded in the game server's record after a first login; the test watches the
// run's tree dumps and the game server's store while farm plays, and checks the record after.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "protocol/enum.pb.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "standin/servers/game_store.h"
#include "tests/e2e/game_records.h"
#include "tests/e2e/startup_e2e.h"
#include "tests/game/guide_records.h"
#include "tests/support/farm_process.h"
#include "tests/support/tree_dump_reader.h"

namespace {

using e2e::GameSession;
using protocol::Player;

constexpr const char* kCoinText = "TitleUI/gridGroup/coinBT/coinText";

Player ServerRecord(const GameSession& session, uint32_t pid) {
  return e2e::ServerRecord(session.serversDir(), pid);
}

int CountOps(const GameSession& session, uint32_t pid, protocol::BizMsgType type) {
  int count = 0;
  for (const standin::GameOp& op : e2e::ServerOps(session.serversDir(), pid)) {
    count += op.msgId == type ? 1 : 0;
  }
  return count;
}

// A guest's first start, then the game server's record changed by `farm` with the tutorial
// done, and the client's own record forgotten so that its next start takes the server's. The
// guest's player id.
uint32_t SeedGuest(GameSession& session, const std::function<void(Player&)>& farm) {
  const auto first = session.Play(e2e::TitleToLogin() + e2e::GuestLogin(false), e2e::kHomeScreen);
  EXPECT_TRUE(first.ok()) << first.Describe();
  const auto pid = static_cast<uint32_t>(session.Login().player);
  EXPECT_NE(pid, 0u);
  e2e::ForgetClientRecord(session.clientDir());
  e2e::ChangeServerRecord(session.serversDir(), pid, [&](Player& player) {
    game_test::CompleteTutorial(player);  // no step holds a screen
    farm(player);
  });
  return pid;
}

// The script of a stored guest's start up to the home screen.
std::string ToHome() {
  return e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome();
}

// A watched run of farm with a tree dump every few frames, and the waits these tests need.
class LiveRun : public e2e::WatchedFarm {
 public:
  LiveRun(GameSession& session, const std::string& script)
      : WatchedFarm(session, script, 10, 4000), session_(session) {}

  // Waits until the game server's store holds `count` operations of the type.
  bool AwaitOps(uint32_t pid, protocol::BizMsgType type, int count) {
    return e2e::AwaitTrue([&] { return CountOps(session_, pid, type) >= count; });
  }
  // Waits until farm has written the text.
  bool AwaitOutput(const std::string& text) {
    return e2e::AwaitTrue([&] { return output().find(text) != std::string::npos; });
  }

 private:
  GameSession& session_;
};

int64_t DayStart() {
  const int64_t now = std::time(nullptr);
  return now - now % 86'400;
}

TEST(PanelsEndToEnd, ATreeIsUpgradedWhileTheGoldLastsAndRefusedWhenItDoesNot) {
  GameSession session;
  ASSERT_TRUE(session.ok());
  // An apple tree of level 1 that ripens nothing while the run lasts, saplings for three levels,
  // and gold for the first two: 5 for level 2, 160 for level 3; level 4 would cost 256.
  const uint32_t pid = SeedGuest(session, [](Player& player) {
    player.set_gold(170);
    protocol::PlantingTree& apple = (*player.mutable_planting_trees())[1];
    apple.set_type(1);
    apple.set_level(1);
    apple.set_last_fruit_mature_time((std::time(nullptr) + 3'600) * 1000);
    protocol::Tree& saplings = (*player.mutable_warehouse()->mutable_trees())[1];
    saplings.set_type(1);
    saplings.set_num(6);
  });
  // The plot's edit button opens the tree's details; an upgrade closes them, a refused one
  // leaves them open.
  std::string script = ToHome();
  for (int k = 0; k < 3; ++k) {
    script += "await @editBT 600\n" + e2e::AwaitIdle() + "60 tap @editBT\n";
    script += "await @TreeInfoUI/content/upgradeBT 600\n" + e2e::AwaitIdle() +
              "5 tap @TreeInfoUI/content/upgradeBT\n";
  }
  LiveRun run(session, script);
  ASSERT_TRUE(run.ok());
  EXPECT_TRUE(run.AwaitOutput("升级树苗失败：")) << run.output();
  EXPECT_TRUE(run.AwaitOps(pid, protocol::UpgradePlantingTree, 2)) << run.output();
  EXPECT_TRUE(run.AwaitText(kCoinText, "5")) << run.output();
  run.Stop();

  EXPECT_EQ(CountOps(session, pid, protocol::UpgradePlantingTree), 2);
  const Player server = ServerRecord(session, pid);
  EXPECT_EQ(server.planting_trees().at(1).level(), 3);
  EXPECT_EQ(server.gold(), 5);
  EXPECT_EQ(server.warehouse().trees().at(1).num(), 3);
}

TEST(PanelsEndToEnd, AShopOfferIsBoughtAndItsRewardShown) {
  GameSession session;
  ASSERT_TRUE(session.ok());
  const uint32_t pid = SeedGuest(session, [](Player&) {});
  const int64_t diamonds = ServerRecord(session, pid).diamond();
  // The second offer: 10 diamonds for the reward button, twice a refresh.
  LiveRun run(session, ToHome() +
                           "30 tap @shopBT\n"
                           "await @ShopCell1/adBT 900\n"
                           "5 tap @ShopCell1/adBT\n"
                           "await @RewardUI/content/itemParent 600\n");
  ASSERT_TRUE(run.ok());
  EXPECT_TRUE(run.AwaitShown("RewardUI/content/itemParent")) << run.output();
  EXPECT_TRUE(run.AwaitText("ShopCell1/limit/limitText", "1/2")) << run.output();
  EXPECT_TRUE(run.AwaitOps(pid, protocol::BuyFromStore, 1)) << run.output();
  run.Stop();

  const Player server = ServerRecord(session, pid);
  EXPECT_EQ(server.diamond(), diamonds + 10);
  ASSERT_TRUE(server.stores().contains(protocol::StoreCommon));
  ASSERT_GT(server.stores().at(protocol::StoreCommon).items_size(), 1);
  EXPECT_EQ(server.stores().at(protocol::StoreCommon).items(1).bought_times(), 1);
}

TEST(PanelsEndToEnd, FastTimeIsUsedForFreeAndItsDailyMissionClaimed) {
  GameSession session;
  ASSERT_TRUE(session.ok());
  const uint32_t pid = SeedGuest(session, [](Player& player) {
    (*player.mutable_missions())[1].set_last_reset_at(DayStart());
  });
  const int64_t diamonds = ServerRecord(session, pid).diamond();
  // Fast time's free use makes the day's fast-time mission claimable, first in the list.
  LiveRun run(session, ToHome() +
                           "30 tap @fastBT\n"
                           "await @FastUI/content/fastFreeBT 900\n"
                           "5 tap @FastUI/content/fastFreeBT\n" +
                           e2e::AwaitIdle() +
                           "120 tap @missionBT\n"
                           "await @MissionUI0/button 900\n"
                           "5 tap @MissionUI0/button\n"
                           "await @RewardUI/content/itemParent 600\n");
  ASSERT_TRUE(run.ok());
  EXPECT_TRUE(run.AwaitOps(pid, protocol::FastTime, 1)) << run.output();
  EXPECT_TRUE(run.AwaitShown("RewardUI/content/itemParent")) << run.output();
  EXPECT_TRUE(run.AwaitOps(pid, protocol::GetMissionReward, 1)) << run.output();
  run.Stop();

  const Player server = ServerRecord(session, pid);
  EXPECT_EQ(server.fast_time_times_free(), 1);
  EXPECT_EQ(server.diamond(), diamonds + 10);
  ASSERT_TRUE(server.missions().contains(1));
  EXPECT_EQ(server.missions().at(1).awards_received().at(1), 1);
}

// A run that ends by its frame count, with the back end's sync thread running, stops that
// thread as it quits (it aborted at its exit before).
TEST(FarmRunEndToEnd, ARunEndingByItsFrameCountAfterTheHomeScreenExitsCleanly) {
  GameSession session;
  ASSERT_TRUE(session.ok());
  SeedGuest(session, [](Player&) {});
  const auto played = session.Play(ToHome(), "", {}, 400);
  EXPECT_TRUE(played.ok()) << played.Describe();
}

}  // namespace
