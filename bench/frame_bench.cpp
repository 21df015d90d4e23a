// A headless frame of the title screen at the 750 x 1334 design size, as `farm --headless` runs
// it: input, updates, tweens, layout, drawing with the software renderer and the present.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/resources/global_resources.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "platform/screen/stage.h"
#include "ui/loading/game_loading.h"

namespace {

// A data folder of its own, removed at the end, so the run leaves nothing behind.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "farm-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_TitleScreenFrame(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ScratchFolder data;
  platform::Files::SetPersistentDataPath(data.path());
  platform::InstallHostPlugins(platform::HostBridge::Shared(),
                               std::string(platform::kDefaultChannel),
                               platform::SignInStandIn::Shared());
  platform::Application app;
  platform::StageOptions options;
  options.headless = true;
  std::string error;
  auto stage = platform::Stage::Open(app, options, &error);
  if (!stage) {
    state.SkipWithError(error.c_str());
    return;
  }
  game::GlobalResources::LoadTranslations();
  ui::GameLoading::ShowStartGame();
  app.RunFrames(3, 1.0 / 60);  // loads, starts and the first layout
  for (auto _ : state) {
    app.RunFrame(1.0 / 60);
  }
  state.counters["frames"] = static_cast<double>(state.iterations());
}

BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
