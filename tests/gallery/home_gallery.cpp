// The home screen over a real back end and the rule scripts, on the page of a plot in each of its
// states: a farm in the middle of a game (ripe fruits and the ring over the next, every button
// and the offline badge shown), the plant
// prompt of a waiting sapling, the empty first plot of a fresh record, a full-grown tree with
// every fruit ripe, and fast time.
#include <chrono>
#include <functional>
#include <thread>

#include "game/state/global_data.h"
#include "platform/core/files.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_network.h"
#include "tests/gallery/gallery.h"
#include "tests/gamestate/player_builders.h"
#include "tests/ui/home_scene.h"
#include "ui/home/home_sprites.h"
#include "ui/home/main_ui.h"

namespace gallery {
namespace {

using game_test::Plant;
using game_test::Stock;
using home_test::HomeBackend;
using protocol::Player;

constexpr int64_t kNow = HomeBackend::kStart;
constexpr int64_t kSecond = 1000;

// What lies past the canvas on purpose: the pages left and right of the one shown, the ground
// below the screen and the clouds drifting in and out.
const ShotOptions kHomeShot{.frames = 3, .overflow = {"plantationParent", "cloudParent"}};

Player MidGame() {
  Player player;
  player.set_gold(12'345);
  player.set_diamond(86);
  player.set_energy_ts(kNow / 1000 - 3'000);
  // Apple level 4 (16 s a fruit): 2.5 fruits' time has passed.
  Plant(player, 1, 4, kNow - 41 * kSecond);
  Plant(player, 2, 2, kNow - 5 * kSecond);
  Plant(player, 3, 1, kNow);
  Stock(player, 4, 1);
  return player;
}

class HomeGallery {
 public:
  explicit HomeGallery(const Player& player) : backend_(platform::Files::PersistentDataPath()) {
    sdk::ZylMath::SetRandomSeed(7);
    started_ = backend_.Start(player);
  }
  // The home screen once the start's offline income has answered, so that what the picture
  // shows no longer depends on how fast the back end is.
  ui::MainUI* Open(platform::Application& app, platform::Node* canvas) {
    ui::MainUI* main = started_ ? home_test::OpenHome(app, canvas) : nullptr;
    for (int frame = 0; main != nullptr && main->isOfflineing && frame < 5000; ++frame) {
      app.RunFrame(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return main;
  }

 private:
  HomeBackend backend_;
  bool started_ = false;
};

}  // namespace

TEST_P(Gallery, HomeScreen) {
  HomeGallery home(MidGame());
  ui::MainUI* main = home.Open(app(), canvas());
  ASSERT_NE(main, nullptr);
  // A running activity and a mail, so that every button of the screen shows.
  main->activityNow = ui::ActivityData{kNow / 1000 - 60, kNow / 1000 + 2 * 86'400 + 3'600, 1001};
  main->activityImage->SetSprite(ui::CachedSprite(ui::FruitSpritePath(1001)));
  protocol::Email mail;
  mail.set_id(1);
  mail.set_send_timestamp(kNow / 1000);
  game::GlobalData::AddEmail(mail);
  // Offline, with three operations waiting for the game server.
  sdk::ZylNetwork::offlineStatus = true;
  sdk::ZylNetwork::offlineCount.store(3);
  ui::MainUI::checkDuration() = 0;
  main->MoveToPlantTree(1);
  Shoot("home_screen", kHomeShot);
  game::GlobalData::emailList().clear();
  sdk::ZylNetwork::offlineStatus = false;
  sdk::ZylNetwork::offlineCount.store(0);
}

TEST_P(Gallery, HomePlotPrompt) {
  HomeGallery home(MidGame());
  ui::MainUI* main = home.Open(app(), canvas());
  ASSERT_NE(main, nullptr);
  // The strip turns to the first plot whose sapling waits by itself.
  EXPECT_EQ(main->indexCurrent, 3);
  Shoot("home_plot_prompt", kHomeShot);
}

TEST_P(Gallery, HomePlotEmpty) {
  HomeGallery home(Player{});
  ui::MainUI* main = home.Open(app(), canvas());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->plantationActiveList.size(), 1u);
  Shoot("home_plot_empty", kHomeShot);
}

TEST_P(Gallery, HomePlotFullGrown) {
  Player player;
  player.set_gold(4'000'000);
  player.set_buy_energy(5);
  Plant(player, 6, 10, kNow - 3'600 * kSecond);
  HomeGallery home(player);
  ui::MainUI* main = home.Open(app(), canvas());
  ASSERT_NE(main, nullptr);
  main->MoveToPlantTree(6);
  Shoot("home_plot_full", kHomeShot);
}

TEST_P(Gallery, HomePlotFastTime) {
  // Fast time picks what ripens at once: nothing is ripe in the picture.
  Player player;
  player.set_gold(980);
  Plant(player, 1, 1, kNow - 2 * kSecond);
  Plant(player, 2, 3, kNow - 4 * kSecond);
  player.set_fast_time_at(kNow - 10 * kSecond);
  HomeGallery home(player);
  ui::MainUI* main = home.Open(app(), canvas());
  ASSERT_NE(main, nullptr);
  main->fastImage->SetColor(platform::Color::Rgba8(0, 0, 0, 60));
  main->MoveToPlantTree(2);
  Shoot("home_plot_fast", kHomeShot);
}

}  // namespace gallery
