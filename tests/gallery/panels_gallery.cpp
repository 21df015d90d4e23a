// The tree, boost, shop and mission panels over a real back end and the rule scripts, each
// filled as a player meets it in the middle of a game: a tree to upgrade and one at the top
// with automatic harvest running, the list of every tree, the upgrades with their locks, the
// star help, fast time, the activity, the offline report, the shop with offers bought and sold
// out, and the daily missions in every state.
#include <chrono>
#include <functional>
#include <thread>

#include "game/request/global_request.h"
#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/core/files.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/ui_templates.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_sdk_http.h"
#include "tests/gallery/gallery.h"
#include "tests/gamestate/player_builders.h"
#include "tests/support/loopback_server.h"
#include "tests/ui/home_scene.h"
#include "ui/boost/activity_ui.h"
#include "ui/boost/fast_ui.h"
#include "ui/boost/offline_list_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/home/main_ui.h"
#include "ui/mission/missions_ui.h"
#include "ui/shop/shops_ui.h"
#include "ui/tree/star_info_ui.h"
#include "ui/tree/tree_info_ui.h"
#include "ui/tree/tree_list_ui.h"
#include "ui/tree/upgrade_list_ui.h"
#include "ui/widgets/view_builder.h"

namespace gallery {
namespace {

using game::GlobalData;
using game::GlobalRequest;
using game_test::Plant;
using game_test::Stock;
using home_test::HomeBackend;
using protocol::Player;

constexpr int64_t kNow = HomeBackend::kStart;
constexpr int64_t kDay = kNow / 1000 - kNow / 1000 % 86'400;

// A farm in the middle of a game: six trees of several levels, saplings in stock, some gold and
// diamonds, upgrades bought, and the day's first fast time used.
Player MidGame() {
  Player player;
  player.set_gold(48'250);
  player.set_diamond(35);
  const int levels[] = {4, 3, 2, 5, 1, 2};
  for (int type = 1; type <= 6; ++type) {
    Plant(player, type, levels[type - 1], kNow - 30'000);
  }
  Plant(player, 1001, 2, kNow);
  Stock(player, 1, 2);
  Stock(player, 2, 3);
  auto* peach = Plant(player, 6, 10, kNow - 30'000);
  peach->set_can_auto_harvest(true);
  peach->set_auto_harvest_start_at(kNow - 1'200'000);
  Stock(player, 6, 6);
  (*player.mutable_item_level())[1] = 4;
  (*player.mutable_item_level())[2] = 2;
  (*player.mutable_item_level())[5] = 10;
  player.set_fast_time_times_free(1);
  (*player.mutable_last_op_at())["refresh"] = kDay;
  auto& daily = (*player.mutable_missions())[1];
  daily.set_last_reset_at(kDay);
  (*daily.mutable_progress())[1] = 1;  // fast time: claimable
  (*daily.mutable_progress())[2] = 2;  // sowing: under way
  (*daily.mutable_progress())[4] = 1;  // energy: claimed
  (*daily.mutable_awards_received())[4] = 1;
  (*daily.mutable_progress())[6] = 1;  // the summary
  return player;
}

// What lies past the canvas on purpose: the home screen's pages left and right of the one shown,
// the ground below the screen and the clouds drifting in and out.
const ShotOptions kShot{.frames = 3, .overflow = {"plantationParent", "cloudParent"}};

// The back end with the player and the home screen under the panels, once the start's offline
// income has answered (so that what a picture shows no longer depends on how fast the back end
// is). A services server on loopback answers the home screen's question for activities: none.
class PanelsScene {
 public:
  PanelsScene(platform::Application& app, platform::Node* canvas, const Player& player)
      : app_(app), backend_(platform::Files::PersistentDataPath()) {
    services_.server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"code": 0, "data": {"activities": []}})", "application/json");
    });
    // One answer a connection: a kept connection would hold the server's stop for its timeout.
    services_.server().set_keep_alive_max_count(1);
    services_.Start();
    sdk::ZylSDKHttp::HttpURL = services_.Url("/");
    sdk::ZylMath::SetRandomSeed(7);
    if (backend_.Start(player)) {
      home_ = home_test::OpenHome(app, canvas);
    }
    RunUntil([this] { return home_ == nullptr || !home_->isOfflineing; });
  }
  ~PanelsScene() { sdk::ZylSDKHttp::HttpURL.reset(); }
  bool ok() const { return home_ != nullptr; }
  // Runs short frames until done holds (the back end answers on its own threads).
  bool RunUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 5000; ++frame) {
      if (done()) {
        return true;
      }
      app_.RunFrame(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Sends a request through the catalogue and waits for its answer.
  template <class Send>
  bool Answer(Send send) {
    bool done = false;
    send([&done](bool, const auto&) { done = true; });
    return RunUntil([&] { return done; });
  }

 private:
  platform::Application& app_;
  testing_support::LoopbackServer services_;
  HomeBackend backend_;
  ui::MainUI* home_ = nullptr;
};

}  // namespace

TEST_P(Gallery, PanelsTreeInfo) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ui::GlobalUI::treeInfoUI()->BuildTreeInfoUI(
      1, [] {}, [] {});
  Shoot("panels_tree_info", kShot);
}

TEST_P(Gallery, PanelsTreeInfoTopLevel) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ui::GlobalUI::treeInfoUI()->BuildTreeInfoUI(
      6, [] {}, [] {});
  Shoot("panels_tree_info_top", kShot);
}

TEST_P(Gallery, PanelsTreeList) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ui::GlobalUI::treeListUI()->BuildTreeListUI();
  Shoot("panels_tree_list", kShot);
}

TEST_P(Gallery, PanelsUpgradeList) {
  Player player = MidGame();
  (*player.mutable_item_level())[1] = 20;  // the next level of fruit value waits for more stars
  PanelsScene scene(app(), canvas(), player);
  ASSERT_TRUE(scene.ok());
  ui::GlobalUI::upgradeListUI()->BuildUpgradeListUI();
  Shoot("panels_upgrade_list", kShot);
}

TEST_P(Gallery, PanelsStarInfo) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ui::RegisterStarInfoUITemplate();
  platform::Node* view =
      platform::UiTemplates::Instantiate(ui::kStarInfoUITemplate, ui::GlobalUI::canvas());
  view->GetComponent<ui::StarInfoUI>()->BuildStarInfoUI();
  Shoot("panels_star_info", kShot);
}

TEST_P(Gallery, PanelsFastTime) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ASSERT_TRUE(scene.Answer([](auto done) { GlobalRequest::RequestRefreshTime(done); }));
  ui::GlobalUI::fastUI()->BuildFastUI([] {});
  Shoot("panels_fast", kShot);
}

TEST_P(Gallery, PanelsActivity) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ASSERT_TRUE(scene.Answer([](auto done) { GlobalRequest::RequestRefreshTime(done); }));
  ui::GlobalUI::activityUI()->BuildActivityUI({kNow / 1000 - 3'600, kNow / 1000 + 86'400, 1001});
  Shoot("panels_activity", kShot);
}

TEST_P(Gallery, PanelsOfflineReport) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ui::GlobalUI::offlineListUI()->BuildOfflineListUI({{3, 42}, {1, 180}, {6, 1'250}, {1001, 7}});
  Shoot("panels_offline", kShot);
}

TEST_P(Gallery, PanelsShop) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ASSERT_TRUE(scene.Answer(
      [](auto done) { GlobalRequest::RequestStoreRefreshTime(protocol::StoreCommon, done); }));
  // The first offer bought once, the diamonds sold out.
  const protocol::StoreItem& offer =
      GlobalData::userData().stores().at(protocol::StoreCommon).items(0);
  for (int goods : {1, 2, 2}) {
    ASSERT_TRUE(scene.Answer([&](auto done) {
      GlobalRequest::RequestBuyItem(protocol::StoreCommon, 1, goods, offer, done);
    }));
  }
  ui::GlobalUI::shopsUI()->BuildShopsUI();
  Shoot("panels_shop", kShot);
}

TEST_P(Gallery, PanelsMissions) {
  PanelsScene scene(app(), canvas(), MidGame());
  ASSERT_TRUE(scene.ok());
  ASSERT_TRUE(scene.Answer([](auto done) { GlobalRequest::RequestMissionsList(1, done); }));
  ui::GlobalUI::missionsUI()->BuildMissionsUI();
  Shoot("panels_missions", kShot);
}

}  // namespace gallery
