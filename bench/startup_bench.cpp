// Start-up of a returning player: farm --headless from the program's start to the first frame of
// the home screen, against farm-servers on loopback, with a stored full account (which logs in
// at once on the title screen's tap), its scripts and its record from an earlier start. Each
// iteration is one run of the program; the time is what the program reports from its start to
// that frame, the program's whole life (exec to exit) a counter beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <regex>
#include <string>

#include "tests/e2e/startup_e2e.h"

namespace {

// "farm: PATH shown in frame N after T ms"
bool ReadShown(const std::string& output, double* ms, double* frames) {
  static const std::regex line(R"(shown in frame (\d+) after (\d+) ms)");
  std::smatch match;
  if (!std::regex_search(output, match, line)) {
    return false;
  }
  *frames = std::stod(match[1]);
  *ms = std::stod(match[2]);
  return true;
}

void BM_StartupToHomeScreen(benchmark::State& state) {
  e2e::GameSession session;
  if (!session.ok()) {
    state.SkipWithError("farm-servers did not start");
    return;
  }
  session.StoreFullAccount("bench@farm.test", "bench-pass");
  const auto first = session.Play(e2e::TitleTap(), e2e::kHomeScreen);
  if (!first.ok()) {
    state.SkipWithError(("the first start failed: " + first.Describe()).c_str());
    return;
  }
  double processMs = 0;
  double frames = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const auto run = session.Play(e2e::TitleTap(), e2e::kHomeScreen);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    double ms = 0, runFrames = 0;
    if (!run.ok() || !ReadShown(run.output, &ms, &runFrames)) {
      state.SkipWithError(("a start failed: " + run.Describe()).c_str());
      return;
    }
    state.SetIterationTime(ms / 1000);
    processMs += wall;
    frames += runFrames;
  }
  state.counters["process_ms"] = benchmark::Counter(processMs, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartupToHomeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
