// 10,000 queued operations drained to the stand-in game server on loopback over HTTPS, which
// replays each through the rules before it acknowledges it.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>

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

constexpr int kOperations = 10000;

void BM_UploadTenThousand(benchmark::State& state) {
  const std::filesystem::path serverDir =
      std::filesystem::temp_directory_path() / ("road-bench-servers-" + std::to_string(getpid()));
  std::filesystem::remove_all(serverDir);
  standin::ServersApp servers;
  standin::ServersApp::Options options;
  options.dataDir = serverDir;
  options.port = 0;
  options.clock = [] { return int64_t{1'800'000'000'000}; };  // the operations' own epoch
  std::string error;
  if (!servers.Start(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  road_bench::Client client(std::filesystem::temp_directory_path());
  std::atomic<int> batches{0};
  servers.Game().SetObserver([&batches](const standin::HttpRequest&) { ++batches; });
  int64_t drained = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<standin::Account> guest =
        servers.Store().CreateGuest("bench-" + std::to_string(drained));
    if (!guest) {
      state.SkipWithError("no guest account");
      return;
    }
    const standin::Account& account = *guest;
    backend::Consts::InitUser(account.userId, account.playerId,
                              servers.Store().IssueToken(account.userId), "debug");
    backend::Consts::InitHostPort(servers.Game().BaseUrl());
    platform::HttpClient::SetExtraCaFile(servers.Game().CaFile());
    backend::OpLogManager::SetPauses(std::chrono::milliseconds(0), std::chrono::milliseconds(5000));
    std::vector<backend::DataService::OpLog> entries(kOperations);
    protocol::EchoReq echo;
    echo.set_msg("upload");
    for (int i = 0; i < kOperations; ++i) {
      entries[i].Id = i + 1;
      entries[i].SeqId = static_cast<uint32_t>(i + 1);
      entries[i].MsgId = protocol::Echo;
      entries[i].Timestamp = 1'800'000'000'000 + i;
      entries[i].Data = echo.SerializeAsString();
    }
    batches.store(0);
    state.ResumeTiming();
    backend::OpLogManager::InitLogQueue(entries);
    client.RunUntil([] { return backend::OpLogManager::GetQueueLen() == 0; });
    drained += kOperations;
  }
  state.counters["ops_per_s"] =
      benchmark::Counter(static_cast<double>(drained), benchmark::Counter::kIsRate);
  state.counters["batches"] = static_cast<double>(batches.load());
  servers.Stop();
  std::filesystem::remove_all(serverDir);
}

BENCHMARK(BM_UploadTenThousand)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
