// The local request path (admission, rules, one SQLite transaction, queue) beside the bare
// SQLite cost of the same transaction, and both again on a memory file system, where a commit
// costs no disk flush and what is left is the work of the processor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backend/http/op_log_manager.h"
#include "bench/bench_setup.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/senders/gs.h"

namespace {

void HarvestLoop(benchmark::State& state, const std::filesystem::path& base) {
  road_bench::Client client(base);
  int64_t done = 0;
  int type = 0;
  for (auto _ : state) {
    protocol::HarvestFruitsReq req;
    req.set_type(type % 6 + 1);
    req.set_num(0);
    ++type;
    bool finished = false;
    protocol::Gs::HarvestFruits(req, [&](backend::CommonResp<protocol::HarvestFruitsResp> resp) {
      finished = true;
      if (resp.Error.Code != 0) {
        state.SkipWithError(resp.Error.Msg.c_str());
      }
    });
    client.AwaitQueued();
    client.RunUntil([&] { return finished; });
    if (++done % 1000 == 0) {
      state.PauseTiming();
      backend::OpLogManager::InitLogQueue({});
      state.ResumeTiming();
    }
  }
  state.counters["ops_per_s"] =
      benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void BM_HarvestFullPath(benchmark::State& state) {
  HarvestLoop(state, std::filesystem::temp_directory_path());
}

void BM_HarvestFullPathNoDiskFlush(benchmark::State& state) {
  HarvestLoop(state, "/dev/shm");
}

// One player-row update and one entry insert in a transaction, as the store writes them, with
// the statements prepared once as the store keeps them.
void BareLoop(benchmark::State& state, const std::filesystem::path& base) {
  const std::filesystem::path file = base / ("road-bench-bare-" + std::to_string(getpid()));
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE Player (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Uid INTEGER "
               "NOT NULL, Data BLOB, ForbiddenLoginTimes INTEGER, LastForbiddenLoginTime INTEGER, "
               "ForbiddenLoginDuration INTEGER, LastOperateAt INTEGER, IsPid INTEGER);"
               "CREATE INDEX Player_Uid ON Player (Uid);"
               "CREATE TABLE OpLog (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Uid INTEGER "
               "NOT NULL, SeqId INTEGER NOT NULL, CfgVersion INTEGER NOT NULL, MsgId INTEGER NOT "
               "NULL, Timestamp INTEGER NOT NULL, CheckSum INTEGER, Data BLOB);"
               "CREATE UNIQUE INDEX uid_seqid ON OpLog (Uid, SeqId);"
               "INSERT INTO Player (Uid, Data, IsPid) VALUES (4242, x'', 1);",
               nullptr, nullptr, nullptr);
  protocol::Player player;
  for (int type = 1; type <= 6; ++type) {
    (*player.mutable_planting_trees())[type].set_level(1);
  }
  const std::string record = player.SerializeAsString();
  const std::string request = "\x08\x01";
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "UPDATE Player SET Data = ?, LastOperateAt = ? WHERE Id = 1", -1, &update,
                     nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO OpLog (Uid, SeqId, CfgVersion, MsgId, Timestamp, CheckSum, "
                     "Data) VALUES (4242, ?, 1, 12, ?, 7, ?)",
                     -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  // The set-up's files go to disk now, not with the first measured commits.
  ::sync();
  int64_t seq = 0;
  for (auto _ : state) {
    ++seq;
    sqlite3_step(begin);
    sqlite3_reset(begin);
    sqlite3_bind_blob(update, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    sqlite3_bind_int64(update, 2, seq);
    sqlite3_step(update);
    sqlite3_reset(update);
    sqlite3_bind_int64(insert, 1, seq);
    sqlite3_bind_int64(insert, 2, seq);
    sqlite3_bind_blob(insert, 3, request.data(), static_cast<int>(request.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    if (sqlite3_step(commit) != SQLITE_DONE) {
      state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_reset(commit);
  }
  state.counters["ops_per_s"] =
      benchmark::Counter(static_cast<double>(seq), benchmark::Counter::kIsRate);
  for (sqlite3_stmt* statement : {begin, update, insert, commit}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  std::filesystem::remove(file);
}

void BM_BareTransaction(benchmark::State& state) {
  BareLoop(state, std::filesystem::temp_directory_path());
}

void BM_BareTransactionNoDiskFlush(benchmark::State& state) {
  BareLoop(state, "/dev/shm");
}

// Repetitions are interleaved in random order (see main), so that a slow spell of the disk
// falls on the bare and the full path alike; the figures are the medians.
constexpr int kRepetitions = 21;
BENCHMARK(BM_BareTransaction)->UseRealTime()->MinTime(0.2)->Repetitions(kRepetitions);
BENCHMARK(BM_HarvestFullPath)->UseRealTime()->MinTime(0.2)->Repetitions(kRepetitions);
// The processor time counts every thread: the request's work is on the back end's worker.
BENCHMARK(BM_BareTransactionNoDiskFlush)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(0.2)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_HarvestFullPathNoDiskFlush)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(0.2)
    ->Repetitions(kRepetitions);

// Prints the ratio of the full path to the bare transaction after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e-9;
        cpuSeconds_[run.run_name.function_name] = run.GetAdjustedCPUTime() * 1e-9;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double bare = seconds_["BM_BareTransaction"];
    const double full = seconds_["BM_HarvestFullPath"];
    if (bare > 0 && full > 0) {
      std::printf("bare transaction: %.0f ops/s; full path: %.0f ops/s; ratio %.2f\n", 1 / bare,
                  1 / full, bare / full);
    }
    for (const char* name : {"BM_BareTransactionNoDiskFlush", "BM_HarvestFullPathNoDiskFlush"}) {
      if (seconds_[name] > 0) {
        std::printf("%s: %.1f us per operation, %.1f us of processor time\n", name,
                    seconds_[name] * 1e6, cpuSeconds_[name] * 1e6);
      }
    }
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, double> cpuSeconds_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
