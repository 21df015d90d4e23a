// The home screen's figures, over the real back end and rule scripts with a farm whose every
// plot is planted and ripening:
// - BM_HomeUpdate: the home screen's per-frame update alone (the once-a-second check, the
//   tutorial check, the energy counter, the page snap, the ripening step of every page and the
//   clouds), the server clock moving a frame each time;
// - BM_HomeUpdateFastTime: the same in fast time, where ripe fruit is picked as it ripens and
//   each pick sends its harvest;
// - BM_HomeFrame: a whole headless frame at the design size as `farm --headless` runs it
//   (input, every update, tweens, layout, software drawing and the present);
// - BM_HomeFrameUndrawn: the same frame with the home screen's update run by hand while its view
//   is hidden, so that the difference to BM_HomeFrame is what drawing the home screen costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "protocol/player_db_data.pb.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/home_scene.h"
#include "ui/home/main_ui.h"

namespace {

using home_test::HomeBackend;

constexpr double kFrame = 1.0 / 60;

// Every fruit type planted at a level of its own, each between two fruits.
protocol::Player FullFarm(bool fastTime) {
  protocol::Player player;
  player.set_gold(50'000);
  const int types[] = {1, 2, 3, 4, 5, 6, 1001};
  int level = 3;
  for (int type : types) {
    protocol::PlantingTree& tree = (*player.mutable_planting_trees())[type];
    tree.set_type(type);
    tree.set_level(level);
    tree.set_last_fruit_mature_time(HomeBackend::kStart - 7'000L * level);
    level = level % 10 + 1;
  }
  if (fastTime) {
    player.set_fast_time_at(HomeBackend::kStart);
  }
  return player;
}

// The home screen over its back end on a headless stage, as the start-up leaves it.
class HomeBench {
 public:
  explicit HomeBench(bool fastTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("FARM_SOURCE_DIR", FARM_SOURCE_DIR, 0);
    platform::EngineLog::SetEnabled(false);
    platform::Files::SetPersistentDataPath(data_.path());
    platform::InstallHostPlugins(platform::HostBridge::Shared(),
                                 std::string(platform::kDefaultChannel),
                                 platform::SignInStandIn::Shared());
    platform::StageOptions options;
    options.headless = true;
    options.debugDraw = false;
    stage_ = platform::Stage::Open(app_, options, &error_);
    if (!stage_) {
      return;
    }
    backend_ = std::make_unique<HomeBackend>(data_.path());
    if (!backend_->Start(FullFarm(fastTime))) {
      error_ = "the back end did not start";
      return;
    }
    main_ = home_test::OpenHome(app_, stage_->canvas());
    if (main_ == nullptr) {
      error_ = "the home screen did not open";
      return;
    }
    backend_->Run(app_, 0.25);  // the start's requests answered, clouds and sway running
  }
  ~HomeBench() {
    backend_.reset();
    stage_.reset();
  }

  const std::string& error() const { return error_; }
  ui::MainUI* main() { return main_; }
  platform::Application& app() { return app_; }
  // The clock one frame on.
  void Tick() { backend_->SetNow(backend_->Now() + 17); }

 private:
  testing_support::TempDir data_;
  platform::Application app_;
  std::unique_ptr<platform::Stage> stage_;
  std::unique_ptr<HomeBackend> backend_;
  ui::MainUI* main_ = nullptr;
  std::string error_;
};

void RunUpdates(benchmark::State& state, bool fastTime) {
  HomeBench bench(fastTime);
  if (!bench.error().empty()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  platform::FrameTime time = bench.app().Time();
  time.deltaTime = kFrame;
  int64_t updates = 0;
  for (auto _ : state) {
    bench.Tick();
    bench.main()->Update(time);
    // Now and then a whole frame, not counted, lets replies, tweens and pick effects run on.
    if (++updates % 60 == 0) {
      state.PauseTiming();
      bench.app().RunFrame(kFrame);
      state.ResumeTiming();
    }
  }
  state.counters["pages"] = static_cast<double>(bench.main()->plantationActiveList.size());
}

void BM_HomeUpdate(benchmark::State& state) {
  RunUpdates(state, false);
}

void BM_HomeUpdateFastTime(benchmark::State& state) {
  RunUpdates(state, true);
}

void BM_HomeFrame(benchmark::State& state) {
  HomeBench bench(false);
  if (!bench.error().empty()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  for (auto _ : state) {
    bench.Tick();
    bench.app().RunFrame(kFrame);
  }
}

void BM_HomeFrameUndrawn(benchmark::State& state) {
  HomeBench bench(false);
  if (!bench.error().empty()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  bench.main()->node()->SetActive(false);
  platform::FrameTime time = bench.app().Time();
  time.deltaTime = kFrame;
  for (auto _ : state) {
    bench.Tick();
    bench.main()->Update(time);
    bench.app().RunFrame(kFrame);
  }
}

BENCHMARK(BM_HomeUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HomeUpdateFastTime)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HomeFrameUndrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
