// The sowing puzzle and the level map: the board mid-game with a chain being drawn, the
// add-steps dialog, the result of a win, of a loss and of leaving, the map with a locked level
// and with every level open, and the tutorial's first chain (its line, then its highlight).
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"
#include "backend/luasup/lua_env_manager.h"
#include "game/guide/game_guide.h"
#include "game/guide/guide_type.h"
#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/core/files.h"
#include "platform/core/preferences.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "protocol/senders/gs.h"
#include "tests/gallery/gallery.h"
#include "tests/play/play_fixture.h"
#include "tests/support/rule_scripts.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/home/main_ui.h"
#include "ui/map/map_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_result_ui.h"
#include "ui/puzzle/puzzle_step_ui.h"
#include "ui/puzzle/puzzle_ui.h"

namespace gallery {
namespace {

using platform::Vec2;
using Chain = game::GlobalRequest::Chain;

constexpr int64_t kNow = 1'800'000'000'000;

// The screens over the real back end and rule scripts in the gallery's data folder, with a
// clock that stands still, over the home screen, whose per-frame update drives the tutorial.
class PuzzleGallery : public Gallery {
 protected:
  void SetUp() override {
    Gallery::SetUp();
    platform::Preferences::ResetShared();
    backend::ServerTime::ResetForTest();
    backend::ServerTime::SetDeviceClock([] { return kNow; });
    backend::ForegroundHandler::ClearQueue();
    // No game server: the uploads wait longer than a picture takes.
    backend::OpLogManager::SetPauses(std::chrono::hours(1), std::chrono::hours(1));
    game::GameGuide::ResetForTest();
    ui::HomeEntries::Get() = {};
    ui::MainUI::checkDuration() = 0;
    testing_support::InstallRuleScripts(platform::Files::PersistentDataPath() / "lua");
    backend::ForegroundHandler::Attach();
    backend::ForegroundHandler::RegisterDefaultHandler([](int32_t, const std::string&) {});
    backend::Consts::InitUser(7, 4242, "token-of-gallery", "debug");
    backend::Consts::InitHostPort("");
    ASSERT_TRUE(backend::LogicInitor::Init());
    backend::ServerTime::SetServerTime(kNow);
    static const int tables = game::GlobalResources::LoadTranslations();
    ASSERT_EQ(tables, 5);
  }
  void TearDown() override {
    ui::GlobalUI::ClearGlobalUI();
    Replied();
    backend::LogicInitor::Destroy();
    backend::DataService::DB().Close();
    backend::ForegroundHandler::ClearQueue();
    backend::ServerTime::SetDeviceClock(nullptr);
    backend::ServerTime::ResetForTest();
    ui::HomeEntries::Get() = {};
    ui::Puzzle::SetMapOpener(nullptr);
    game::GameGuide::ResetForTest();
    game::GlobalData::InitFromServer(protocol::Player());
    platform::Preferences::ResetShared();
    Gallery::TearDown();
  }

  // A farm with an apple tree of the given level (the star total), gold and diamonds; unless
  // `tutorial`, past the tutorial.
  static protocol::Player Farm(int appleLevel, bool tutorial = false) {
    protocol::Player player;
    player.set_gold(12'340);
    player.set_diamond(86);
    auto& apple = (*player.mutable_planting_trees())[1];
    apple.set_type(1);
    apple.set_level(appleLevel);
    for (int step = 1; step < static_cast<int>(game::GuideType::GuideAll) && !tutorial; ++step) {
      (*player.mutable_client_setting())[game::GuideTypeName(static_cast<game::GuideType>(step))] =
          1;
    }
    return player;
  }
  // The player loaded, the assets preloaded, the panel registry made, the home screen open.
  void Load(const protocol::Player& player) {
    backend::LuaEnvManager::deserializePlayerData(player);
    backend::DataService::DB().UpdatePlayerAndClearOpLog(backend::Consts::Pid(),
                                                         player.SerializeAsString());
    game::GlobalData::InitFromServer(player);
    bool loaded = false;
    game::GlobalResources::LoadingNew([&loaded] { loaded = true; });
    for (int frame = 0; frame < 600 && !loaded; ++frame) {
      app().RunFrame(1.0 / 60);
    }
    ASSERT_TRUE(loaded);
    ASSERT_NE(ui::GlobalUI::CreateGlobalUI(canvas()), nullptr);
    ui::MapUI::InstallEntries();
    ui::GlobalUI::mainUI()->BuildMainUI();
    app().RunFrame(1.0 / 60);
  }
  // The puzzle's field and grass reach past the screen's edges on purpose, as does the home
  // screen's strip under it.
  void ShootPuzzle(const std::string& name, int frames = 2) {
    Shoot(name,
          {.frames = frames, .overflow = {"Puzzle/bg", "Puzzle/grassParent", "GlobalUI/MainUI"}});
  }
  // Runs frames until every request sent so far has answered.
  void Replied() {
    if (!backend::LogicInitor::IsInited()) {
      return;
    }
    std::atomic<bool> answered = false;
    protocol::Gs::Echo(protocol::EchoReq(),
                       [&answered](backend::CommonResp<protocol::EchoResp>) { answered = true; });
    for (int frame = 0; frame < 5000 && !answered; ++frame) {
      app().RunFrame(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The first level's puzzle, opened from the map.
  ui::Puzzle* StartPuzzle() {
    ui::MapUI* map = ui::GlobalUI::mapUI();
    map->BuildMapUI();
    ui::Puzzle* puzzle = ui::GlobalUI::puzzle();
    map->StartPuzzle(0);
    Replied();
    app().RunFrames(40, 1.0 / 60);  // past the fade-in
    return puzzle->manager != nullptr ? puzzle : nullptr;
  }
  Vec2 Cell(const ui::Puzzle* puzzle, int32_t column, int32_t row) {
    return puzzle->puzzleParent->anchoredPosition() + ui::PuzzleUI::CellPosition(column, row);
  }
  void Down(Vec2 at) { stage().ui().pointers().Down(0, at, stage().CanvasToScreen(at)); }
  void Move(Vec2 at) { stage().ui().pointers().Move(0, at, stage().CanvasToScreen(at)); }
  void Up(Vec2 at) { stage().ui().pointers().Up(0, at, stage().CanvasToScreen(at)); }
  // Plays a chain and lets its pieces land.
  void Play(ui::Puzzle* puzzle, const Chain& chain) {
    Down(Cell(puzzle, chain.front().first, chain.front().second));
    for (size_t i = 1; i < chain.size(); ++i) {
      Move(Cell(puzzle, chain[i].first, chain[i].second));
    }
    Up(Cell(puzzle, chain.back().first, chain.back().second));
    app().RunFrames(80, 1.0 / 60);
  }
  static std::vector<Chain> Chains(const ui::Puzzle* puzzle) {
    return play_test::SolveSow(puzzle->manager->randomList(), puzzle->manager->fruitType());
  }
};

TEST_P(PuzzleGallery, BoardWithAChainBeingDrawn) {
  Load(Farm(1));
  ui::Puzzle* puzzle = StartPuzzle();
  ASSERT_NE(puzzle, nullptr);
  const std::vector<Chain> chains = Chains(puzzle);
  ASSERT_GE(chains.size(), 3u);
  Play(puzzle, chains[0]);
  Play(puzzle, chains[1]);
  // The third chain held under the finger.
  const Chain& chain = chains[2];
  Down(Cell(puzzle, chain.front().first, chain.front().second));
  for (size_t i = 1; i < chain.size(); ++i) {
    Move(Cell(puzzle, chain[i].first, chain[i].second));
  }
  ShootPuzzle("puzzle_board", 30);
  Up(Cell(puzzle, chain.back().first, chain.back().second));
}

TEST_P(PuzzleGallery, AddStepsDialog) {
  Load(Farm(1));
  ui::Puzzle* puzzle = StartPuzzle();
  ASSERT_NE(puzzle, nullptr);
  ui::GlobalUI::puzzleStepUI()->BuildPuzzleStepUI(true, [](bool) {});
  ShootPuzzle("puzzle_steps");
}

TEST_P(PuzzleGallery, ResultOfAWin) {
  protocol::Player farm = Farm(1);
  auto& grape = (*farm.mutable_planting_trees())[2];  // replay shows beside the way home
  grape.set_type(2);
  grape.set_level(1);
  Load(farm);
  ui::Puzzle* puzzle = StartPuzzle();
  ASSERT_NE(puzzle, nullptr);
  puzzle->GameOver(puzzle->manager->fruitType());
  ShootPuzzle("puzzle_result_win");
}

TEST_P(PuzzleGallery, ResultOfALoss) {
  Load(Farm(1));
  ui::Puzzle* puzzle = StartPuzzle();
  ASSERT_NE(puzzle, nullptr);
  puzzle->GameOver(0);
  ShootPuzzle("puzzle_result_loss");
}

TEST_P(PuzzleGallery, LeavingARunningPuzzle) {
  Load(Farm(1));
  ui::Puzzle* puzzle = StartPuzzle();
  ASSERT_NE(puzzle, nullptr);
  puzzle->GameOver(-1);
  ShootPuzzle("puzzle_leaving");
}

TEST_P(PuzzleGallery, MapWithALockedLevel) {
  Load(Farm(1));
  ui::GlobalUI::mapUI()->BuildMapUI();
  // The map is 1024 units wide, of which the screen shows 1020.
  Shoot("map_locked", {.frames = 2, .overflow = {"MapUI/mapScroll", "GlobalUI/MainUI"}});
}

TEST_P(PuzzleGallery, MapWithEveryLevelOpen) {
  Load(Farm(2));
  ui::GlobalUI::mapUI()->BuildMapUI();
  Shoot("map_open", {.frames = 2, .overflow = {"MapUI/mapScroll", "GlobalUI/MainUI"}});
}

TEST_P(PuzzleGallery, TutorialFirstChainLine) {
  Load(Farm(1, true));
  ASSERT_TRUE(game::GameGuide::DoGuideProgress(game::GuideType::GuidePuzzleFirst));
  game::GameGuide::FinishGuideDialog(game::GuideType::GuidePuzzleFirst, false);
  ASSERT_NE(StartPuzzle(), nullptr);
  ShootPuzzle("guide_first_chain_line", 70);
}

TEST_P(PuzzleGallery, TutorialFirstChainHighlight) {
  Load(Farm(1, true));
  ASSERT_TRUE(game::GameGuide::DoGuideProgress(game::GuideType::GuidePuzzleFirst));
  game::GameGuide::FinishGuideDialog(game::GuideType::GuidePuzzleFirst, false);
  ASSERT_NE(StartPuzzle(), nullptr);
  for (int line = 0; line < 2; ++line) {
    app().RunFrames(70, 1.0 / 60);
    ui::GlobalUI::dialogUI()->HideUI();
  }
  ASSERT_TRUE(game::GameGuide::IsGuide(game::GuideType::GuidePuzzleFirstStart));
  ShootPuzzle("guide_first_chain", 40);
}

INSTANTIATE_TEST_SUITE_P(Languages, PuzzleGallery,
                         ::testing::Values(Language::En, Language::Zh_Hans, Language::Zh_Hant,
                                           Language::Id, Language::Th),
                         [](const auto& info) { return LanguageName(info.param); });

}  // namespace
}  // namespace gallery
