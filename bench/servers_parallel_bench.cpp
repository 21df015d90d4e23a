// The stand-in game server's throughput with one client and with sixteen in parallel, measured
// in the same run: each client is a player of its own on a kept TLS connection, uploading
// batches of 100 operations as the sync thread does.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "protocol/gs.pb.h"
#include "protocol/system.pb.h"
#include "standin/servers/game_server.h"
#include "standin/servers/servers_app.h"
#include "standin/servers/services_store.h"

namespace {

constexpr int kBatchOps = 100;
constexpr int kParallel = 16;

struct Player {
  uint32_t uid = 0;
  std::string token;
  uint32_t seqId = 0;
};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The next batch of the player: harvest-sized echo operations in sequence.
std::string NextBatch(Player& player) {
  protocol::SyncOpLogBatchReq batch;
  protocol::EchoReq echo;
  echo.set_msg("an operation of about the size of a harvest");
  const std::string data = echo.SerializeAsString();
  const int64_t now = NowMs();
  for (int i = 0; i < kBatchOps; ++i) {
    protocol::OpLogItem* item = batch.add_log_logs();
    item->set_seq_id(++player.seqId);
    item->set_msg_id(protocol::Echo);
    item->set_data(data);
    item->set_timestamp(now);
  }
  return batch.SerializeAsString();
}

// Uploads `batches` batches for the player; the operations the server accepted.
int64_t Upload(int port, const std::filesystem::path& ca, Player& player, int64_t batches) {
  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path(ca.c_str());
  client.enable_server_certificate_verification(true);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);  // as the game's client sends
  client.set_read_timeout(30, 0);
  const httplib::Headers headers = {{"Authorization", player.token},
                                    {"Uid", std::to_string(player.uid)}};
  int64_t accepted = 0;
  for (int64_t batch = 0; batch < batches; ++batch) {
    const uint32_t before = player.seqId;
    auto res = client.Post("/", headers, NextBatch(player), "application/octet-stream");
    protocol::SyncOpLogBatchResp answer;
    if (!res || res->status != 200 || !answer.ParseFromString(res->body) || answer.code() != 0) {
      return -1;
    }
    accepted += answer.seq_id() - before;
    player.seqId = answer.seq_id();
  }
  return accepted;
}

// Runs `clients` players at once; their operations per second.
double Throughput(standin::ServersApp& servers, std::vector<Player>& players, int clients,
                  int64_t batches) {
  std::atomic<int64_t> accepted{0};
  std::atomic<bool> failed{false};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      const int64_t ops = Upload(servers.Game().Port(), servers.Game().CaFile(),
                                 players[static_cast<size_t>(i)], batches);
      if (ops < 0) {
        failed = true;
      } else {
        accepted += ops;
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return failed ? -1 : static_cast<double>(accepted.load()) / seconds;
}

// One client and sixteen in alternation, in one run; the ratio of their rates is the figure.
void BM_GameServerParallelPlayers(benchmark::State& state) {
  // The servers' folder goes with the benchmark, however it ends.
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("servers-parallel-bench-" + std::to_string(getpid()));
    Folder() { std::filesystem::remove_all(path); }
    ~Folder() { std::filesystem::remove_all(path); }
  } folder;
  standin::ServersApp servers;
  standin::ServersApp::Options options;
  options.dataDir = folder.path;
  options.port = 0;
  std::string error;
  if (!servers.Start(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<Player> players;
  for (int i = 0; i < kParallel; ++i) {
    std::optional<standin::Account> guest =
        servers.Store().CreateGuest("bench-player-" + std::to_string(i));
    if (!guest) {
      state.SkipWithError("no guest account");
      return;
    }
    players.push_back({guest->userId, servers.Store().IssueToken(guest->userId), 0});
  }
  double one = 0;
  double sixteen = 0;
  int rounds = 0;
  for (auto _ : state) {
    const double single = Throughput(servers, players, 1, state.range(0));
    const double parallel = Throughput(servers, players, kParallel, state.range(0));
    if (single <= 0 || parallel <= 0) {
      state.SkipWithError("an upload failed");
      return;
    }
    one += single;
    sixteen += parallel;
    ++rounds;
  }
  state.counters["one_client_ops_per_s"] = one / rounds;
  state.counters["sixteen_clients_ops_per_s"] = sixteen / rounds;
  state.counters["ratio"] = sixteen / one;
}

// The figure: 20 batches a client, three rounds. The smoke form (CI) runs batches:2.
BENCHMARK(BM_GameServerParallelPlayers)
    ->ArgName("batches")
    ->Arg(20)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameServerParallelPlayers)
    ->ArgName("batches")
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
