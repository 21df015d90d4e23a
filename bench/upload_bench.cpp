// 10,000 queued operations drained to the stand-in game server on loopback over HTTPS, which
// replays each through the rules before it acknowledges it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/api/consts.h"
#include "backend/data/data_service.h"
#include "backend/http/op_log_manager.h"
#include "bench/bench_setup.h"
#include "platform/core/http_client.h"
#include "protocol/gs.pb.h"
#include "standin/servers/game_server.h"
#include "standin/servers/servers_app.h"
#include "standin/servers/services_store.h"

namespace {

// The benchmark body and the reporter both read this, so main settles it before anything is
// registered or run.
int operationsPerRun = 10000;

// One server serves the whole benchmark. Each iteration prepares a fresh guest, the client's
// global settings and the entries with the timer paused, so only the stretch from InitLogQueue to
// the end of AwaitDrained is measured.
void BM_UploadTenThousand(benchmark::State& state) {
  road_bench::ScratchFolder serverDir("road-bench-servers");
  standin::ServersApp servers;
  standin::ServersApp::Options options;
  options.dataDir = serverDir.path();
  options.port = 0;
  options.clock = [] { return int64_t{1'800'000'000'000}; };  // the operations' own epoch
  std::string error;
  if (!servers.Start(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  road_bench::Client client;
  // Atomic, so that the observer may count on a different thread from the one that resets and
  // reads it here.
  std::atomic<int> batches{0};
  servers.Game().SetObserver([&batches](const standin::HttpRequest&) { ++batches; });
  int64_t drained = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The total drained so far makes the name differ in each iteration: bench-0, then bench-10000.
    std::optional<standin::Account> guest =
        servers.Store().CreateGuest("bench-" + std::to_string(drained));
    if (!guest) {
      state.SkipWithError("no guest account");
      break;
    }
    const standin::Account& account = *guest;
    backend::Consts::InitUser(account.userId, account.playerId,
                              servers.Store().IssueToken(account.userId), "debug");
    backend::Consts::InitHostPort(servers.Game().BaseUrl());
    platform::HttpClient::SetExtraCaFile(servers.Game().CaFile());
    backend::OpLogManager::SetPauses(std::chrono::milliseconds(0), std::chrono::milliseconds(5000));
    std::vector<backend::DataService::OpLog> entries(operationsPerRun);
    protocol::EchoReq echo;
    echo.set_msg("upload");
    for (int i = 0; i < operationsPerRun; ++i) {
      entries[i].Id = i + 1;
      // Sequence numbers start at 1 and leave no gap, for a guest that has uploaded nothing yet.
      entries[i].SeqId = static_cast<uint32_t>(i + 1);
      entries[i].MsgId = protocol::Echo;
      // One millisecond apart, starting at the server's fixed clock: the last of 10,000 entries
      // lies 9,999 ms after it.
      entries[i].Timestamp = 1'800'000'000'000 + i;
      entries[i].Data = echo.SerializeAsString();
    }
    // Zeroed before the upload begins, so the reported count covers the last iteration alone.
    batches.store(0);
    state.ResumeTiming();
    backend::OpLogManager::InitLogQueue(entries);
    if (!client.AwaitDrained(std::chrono::seconds(120))) {
      state.SkipWithError("the upload did not drain");
      break;
    }
    // Added only once the queue has drained, so an upload that timed out does not raise the rate.
    drained += operationsPerRun;
  }
  // kIsRate has the library divide the total by the measured time, which is wall time because main
  // registers the benchmark with UseRealTime.
  state.counters["ops_per_s"] =
      benchmark::Counter(static_cast<double>(drained), benchmark::Counter::kIsRate);
  state.counters["batches"] = static_cast<double>(batches.load());
}

// Prints the figure in plain words after the run.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Prints the usual table row at once but holds the plain line back until Finalize, so that the
  // plain lines follow the whole table.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      char line[200];
      std::snprintf(line, sizeof line, "upload of %d operations: %.0f ops/s in %.0f batches\n",
                    operationsPerRun, run.counters.at("ops_per_s").value,
                    run.counters.at("batches").value);
      lines_.push_back(line);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const std::string& line : lines_) {
      std::fputs(line.c_str(), stdout);
    }
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

// The smoke check sees the arguments before Initialize, which removes the flags it recognises.
int main(int argc, char** argv) {
  // The smoke form uploads three batches.
  if (road_bench::SmokeRun(argc, argv)) {
    operationsPerRun = 250;
  }
  benchmark::RegisterBenchmark("BM_UploadTenThousand", BM_UploadTenThousand)
      ->UseRealTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
