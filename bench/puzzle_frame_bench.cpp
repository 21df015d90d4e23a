// The puzzle screen's per-frame work while the player draws chains and the pieces of each fly
// off and fall: one finger moves a cell a frame along a chain, lets go, and the next chain starts
// once the board's lock has run out. Update: the pointer's events, every component's update
// (the pieces' selection, removal and drops, the seed), the tweens and the frame's destroys.
// Frame: the whole headless frame with layout and the software drawing, for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/luasup/lua_env_manager.h"
#include "bench/bench_setup.h"
#include "game/guide/guide_type.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/core/preferences.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "platform/screen/tween.h"
#include "ui/framework/global_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_ui.h"

namespace {

using Chain = std::vector<std::pair<int32_t, int32_t>>;
using platform::Vec2;

constexpr double kFrame = 1.0 / 60;

// A random sequence of the start reply's length, the same every run.
std::vector<uint64_t> Sequence(uint64_t seed) {
  std::vector<uint64_t> values;
  for (int i = 0; i < 32; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    values.push_back(seed >> 33);
  }
  return values;
}

// The longest chain (up to six pieces) from the cell, depth first.
void Longest(const game::PuzzleManager& board, Chain& path, Chain& best) {
  if (path.size() > best.size()) {
    best = path;
  }
  if (path.size() == 6) {
    return;
  }
  const auto [x, y] = path.back();
  const int32_t type = board.PuzzleInfoAt(x, y)->puzzleType;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      const std::pair<int32_t, int32_t> next{x + dx, y + dy};
      auto piece = board.PuzzleInfoAt(next.first, next.second);
      if (piece && piece->puzzleType == type &&
          std::find(path.begin(), path.end(), next) == path.end()) {
        path.push_back(next);
        Longest(board, path, best);
        path.pop_back();
      }
    }
  }
}

std::optional<Chain> NextChain(const game::PuzzleManager& board) {
  Chain best;
  for (int32_t x = 0; x < board.x(); ++x) {
    for (int32_t y = 0; y < board.y(); ++y) {
      Chain path{{x, y}};
      Longest(board, path, best);
    }
  }
  return best.size() >= 3 ? std::optional<Chain>(best) : std::nullopt;
}

// The game's back end with the rule scripts (for the game constants the board reads), the stage
// and the panel registry with a puzzle open, and a finger that plays chain after chain.
class Scene {
 public:
  Scene() : folder_("puzzle-bench") {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::create_directories(folder_.path() / "lua");
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(FARM_SOURCE_DIR) / "standin/rules")) {
      if (entry.path().extension() == ".lua") {
        std::filesystem::copy_file(
            entry.path(), folder_.path() / "lua" / (entry.path().stem().string() + ".lua.out"));
      }
    }
    platform::EngineLog::SetEnabled(false);
    platform::Files::SetPersistentDataPath(folder_.path());
    platform::Preferences::ResetShared();
    backend::ServerTime::SetDeviceClock([] { return int64_t{1'800'000'000'000}; });
    app_ = std::make_unique<platform::Application>();
    backend::ForegroundHandler::Attach();
    backend::ForegroundHandler::RegisterDefaultHandler([](int32_t, const std::string&) {});
    backend::Consts::InitUser(7, 4242, "bench-token", "debug");
    if (!backend::LogicInitor::Init()) {
      throw std::runtime_error("the back end does not start");
    }
    backend::ServerTime::SetServerTime(1'800'000'000'000);
    // A player past the tutorial: no step's request waits under the busy overlay.
    protocol::Player player;
    player.set_gold(1000);
    for (int step = 1; step < static_cast<int>(game::GuideType::GuideAll); ++step) {
      (*player.mutable_client_setting())[game::GuideTypeName(static_cast<game::GuideType>(step))] =
          1;
    }
    backend::LuaEnvManager::deserializePlayerData(player);
    game::GlobalData::InitFromServer(player);
    platform::StageOptions options;
    options.headless = true;
    options.audio = false;
    options.debugDraw = false;
    std::string error;
    stage_ = platform::Stage::Open(*app_, options, &error);
    if (!stage_) {
      throw std::runtime_error(error);
    }
    game::GlobalResources::LoadTranslations();
    bool loaded = false;
    game::GlobalResources::LoadingNew([&loaded] { loaded = true; });
    for (int frame = 0; frame < 600 && !loaded; ++frame) {
      app_->RunFrame(kFrame);
    }
    if (ui::GlobalUI::CreateGlobalUI(stage_->canvas()) == nullptr) {
      throw std::runtime_error("no panel registry");
    }
    puzzle_ = ui::GlobalUI::puzzle();
    NewPuzzle();
  }
  ~Scene() {
    ui::GlobalUI::ClearGlobalUI();
    platform::Tweens::KillAll();
    stage_.reset();
    backend::LogicInitor::Destroy();
    app_.reset();
    backend::DataService::DB().Close();
    backend::ServerTime::SetDeviceClock(nullptr);
    platform::Preferences::ResetShared();
  }

  // Whether the puzzle is over (won, out of steps, or left without a chain): the next opens.
  bool Ended() const {
    return ended_ || puzzle_->manager->isFinish() || puzzle_->manager->stepCount() <= 0;
  }
  void NewPuzzle() {
    puzzle_->BuildPuzzle(1, Sequence(static_cast<uint64_t>(++puzzles_)), nullptr, nullptr);
    chain_.clear();
    ended_ = false;
    app_->RunFrame(kFrame);  // the panel set up; its fade-in runs on in the measured frames
  }
  // The finger's part of one frame: the next move of the chain, or the next chain.
  void Play() {
    if (chain_.empty()) {
      if (puzzle_->touchAble > 0) {
        return;  // the last chain's pieces still fly and fall
      }
      std::optional<Chain> next = NextChain(*puzzle_->manager);
      if (!next) {
        ended_ = true;
        return;
      }
      chain_ = *next;
      at_ = 0;
      Pointer(&platform::PointerRouter::Down, chain_[0]);
      return;
    }
    if (++at_ < chain_.size()) {
      Pointer(&platform::PointerRouter::Move, chain_[at_]);
      return;
    }
    Pointer(&platform::PointerRouter::Up, chain_.back());
    chain_.clear();
  }
  // What the frame loop updates, without the drawing.
  void Update() {
    time_.deltaTime = time_.unscaledDeltaTime = kFrame;
    time_.time += kFrame;
    time_.unscaledTime += kFrame;
    ++time_.frameCount;
    stage_->ui().Update(time_);
    platform::Tweens::Update(static_cast<float>(kFrame));
    platform::Node::FlushDestroyed();
  }
  void WholeFrame() { app_->RunFrame(kFrame); }
  int64_t chains() const { return chains_; }

 private:
  void Pointer(void (platform::PointerRouter::*action)(int, Vec2, Vec2),
               std::pair<int32_t, int32_t> cell) {
    const Vec2 at = puzzle_->puzzleParent->anchoredPosition() +
                    ui::PuzzleUI::CellPosition(cell.first, cell.second);
    (stage_->ui().pointers().*action)(0, at, stage_->CanvasToScreen(at));
    if (action == &platform::PointerRouter::Up) {
      ++chains_;
    }
  }

  road_bench::ScratchFolder folder_;
  std::unique_ptr<platform::Application> app_;
  std::unique_ptr<platform::Stage> stage_;
  ui::Puzzle* puzzle_ = nullptr;
  platform::FrameTime time_;
  Chain chain_;
  size_t at_ = 0;
  int puzzles_ = 0;
  bool ended_ = false;
  int64_t chains_ = 0;
};

// A new puzzle opens outside the measured time.
void NextIfEnded(benchmark::State& state, Scene& scene) {
  if (scene.Ended()) {
    state.PauseTiming();
    scene.NewPuzzle();
    state.ResumeTiming();
  }
}

void BM_PuzzleUpdate(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    NextIfEnded(state, scene);
    scene.Play();
    scene.Update();
  }
  state.counters["chains"] = static_cast<double>(scene.chains());
}

void BM_PuzzleFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    NextIfEnded(state, scene);
    scene.Play();
    scene.WholeFrame();
  }
  state.counters["chains"] = static_cast<double>(scene.chains());
}

BENCHMARK(BM_PuzzleUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuzzleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
