#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backend/data/data_service.h"
#include "game/guide/game_guide.h"
#include "game/state/global_data.h"
#include "platform/screen/geometry.h"
#include "platform/screen/stage.h"
#include "protocol/gs.pb.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_static.h"
#include "tests/gamestate/player_builders.h"
#include "tests/play/play_fixture.h"
#include "tests/ui/home_scene.h"
#include "tests/ui/ui_stage.h"
#include "ui/framework/global_ui.h"
#include "ui/home/fruit_ui.h"
#include "ui/home/home_entries.h"
#include "ui/home/main_ui.h"
#include "ui/home/plantation_ui.h"
#include "ui/home/tree_ui.h"

namespace home_test {

// The home screen on a headless stage over the real back end (a store in a temporary folder and
// the committed rule scripts, the stand-in servers on demand), with a server clock that moves
// only with Step. The tutorial, the entries and the random draws start afresh in each test.
class HomeFixture : public play_test::PlayFixture {
 public:
  static constexpr int64_t kNow = 1'800'000'000'000;

 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    holder_ = std::make_unique<ui_test::StageHolder>(*app_);
    game::GameGuide::ResetForTest();
    ui::MainUI::checkDuration() = 0;
    ui::HomeEntries::Get() = {};
    sdk::ZylMath::SetRandomSeed(11);
  }
  void TearDown() override {
    // The back end answers its requests in the order sent, across tests of one process: the
    // home screen goes first, so that it sends no more, then what it sent is answered.
    ui::GlobalUI::ClearGlobalUI();
    if (backend::LogicInitor::IsInited()) {
      Replied();
    }
    holder_.reset();
    ui::HomeEntries::Get() = {};
    game::GameGuide::ResetForTest();
    PlayFixture::TearDown();
  }

  // Starts the back end with the player and opens the home screen over it.
  ui::MainUI* Open(const protocol::Player& player) {
    StartWith(player);
    main_ = OpenHome(*app_, holder_->canvas());
    return main_;
  }
  platform::Stage& stage() { return holder_->stage(); }

  // Frames of frameSeconds for about seconds, the clock moving with them.
  void Step(double seconds, double frameSeconds = 1.0 / 60) {
    const int frames = std::max(1, static_cast<int>(seconds / frameSeconds + 0.5));
    for (int i = 0; i < frames; ++i) {
      deviceMs_.fetch_add(static_cast<int64_t>(frameSeconds * 1000 + 0.5));
      app_->RunFrame(frameSeconds);
    }
  }
  ui::PlantationUI* Plot(int32_t ft) {
    auto it = main_->plantationDic.find(ft);
    return it != main_->plantationDic.end() ? it->second : nullptr;
  }
  ui::TreeUI* Tree(int32_t ft) {
    ui::PlantationUI* plot = Plot(ft);
    return plot != nullptr ? plot->treeUI : nullptr;
  }
  static int RipeShown(const ui::TreeUI* tree) {
    int ripe = 0;
    for (const ui::FruitUI* fruit : tree->fruitList) {
      ripe += fruit->isRipe ? 1 : 0;
    }
    return ripe;
  }
  static platform::Vec2 Where(const ui::FruitUI* fruit) {
    return sdk::ZylStatic::positionBase(fruit->node());
  }

  // The pointer as the stage moves it, at canvas-centred UI units.
  void Down(platform::Vec2 at) {
    const platform::Vec2 screen = stage().CanvasToScreen(at);
    stage().touches().Down(screen);
    stage().ui().pointers().Down(0, at, screen);
  }
  void Move(platform::Vec2 at) {
    const platform::Vec2 screen = stage().CanvasToScreen(at);
    stage().touches().Move(screen);
    stage().ui().pointers().Move(0, at, screen);
  }
  void Up(platform::Vec2 at) {
    const platform::Vec2 screen = stage().CanvasToScreen(at);
    stage().touches().Up(screen);
    stage().ui().pointers().Up(0, at, screen);
  }

  // The harvest requests in the local operation log, oldest first.
  std::vector<protocol::HarvestFruitsReq> Harvests() {
    std::vector<protocol::HarvestFruitsReq> harvests;
    for (const auto& entry : backend::DataService::DB().GetAllOpLog(pid_)) {
      if (entry.MsgId == protocol::HarvestFruits) {
        protocol::HarvestFruitsReq req;
        if (req.ParseFromString(entry.Data)) {
          harvests.push_back(req);
        }
      }
    }
    return harvests;
  }
  // Frames (clock still) until every request sent so far has its reply folded: the back end
  // answers one request after another, so an echo sent now answers after them.
  void Replied() { EXPECT_EQ(Echo("replied"), 0); }

  std::unique_ptr<ui_test::StageHolder> holder_;
  ui::MainUI* main_ = nullptr;
};

}  // namespace home_test
