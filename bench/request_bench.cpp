// The local request path (admission, rules, one SQLite transaction, queue) beside the bare
// SQLite cost of the same transaction as the store makes it (write-ahead log, full sync), with
// the rollback journal's bare cost printed beside it; and both again on a memory file system,
// where a commit costs no disk flush and what is left is the work of the processor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backend/http/op_log_manager.h"
#include "bench/bench_setup.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/senders/gs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Harvests through the whole local path, one request at a time, on a started client.
class Harvester {
 public:
  explicit Harvester(const std::filesystem::path& base) : client_(base) {}

  // Returns the error text, empty on success.
  std::string HarvestOnce() {
    protocol::HarvestFruitsReq req;
    req.set_type(static_cast<int32_t>(done_ % 6) + 1);
    req.set_num(0);
    bool finished = false;
    std::string failure;
    protocol::Gs::HarvestFruits(req, [&](backend::CommonResp<protocol::HarvestFruitsResp> resp) {
      finished = true;
      if (resp.Error.Code != 0) {
        failure = resp.Error.Msg.empty() ? "error" : resp.Error.Msg;
      }
    });
    client_.RunUntil([&] { return finished; });
    // Without a server nothing drains the upload queue, which refuses requests once full.
    if (++done_ % 1000 == 0) {
      backend::OpLogManager::InitLogQueue({});
    }
    return failure;
  }

 private:
  road_bench::Client client_;
  int64_t done_ = 0;
};

enum class Journal { WriteAhead, Rollback };

// One player-row update and one entry insert in a transaction, as the store writes them, with
// the statements prepared once as the store keeps them, full sync, in the given journal mode.
class BareStore {
 public:
  BareStore(const std::filesystem::path& base, Journal journal)
      : folder_("road-bench-bare", base), file_(folder_.path() / "bare.db") {
    sqlite3_open_v2(file_.c_str(), &db_,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_exec(db_,
                 journal == Journal::WriteAhead
                     ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     : "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE Player (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Uid INTEGER "
                 "NOT NULL, Data BLOB, ForbiddenLoginTimes INTEGER, LastForbiddenLoginTime "
                 "INTEGER, ForbiddenLoginDuration INTEGER, LastOperateAt INTEGER, IsPid INTEGER);"
                 "CREATE INDEX Player_Uid ON Player (Uid);"
                 "CREATE TABLE OpLog (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Uid INTEGER "
                 "NOT NULL, SeqId INTEGER NOT NULL, CfgVersion INTEGER NOT NULL, MsgId INTEGER "
                 "NOT NULL, Timestamp INTEGER NOT NULL, CheckSum INTEGER, Data BLOB);"
                 "CREATE UNIQUE INDEX uid_seqid ON OpLog (Uid, SeqId);"
                 "INSERT INTO Player (Uid, Data, IsPid) VALUES (4242, x'', 1);",
                 nullptr, nullptr, nullptr);
    protocol::Player player;
    for (int type = 1; type <= 6; ++type) {
      (*player.mutable_planting_trees())[type].set_level(1);
    }
    record_ = player.SerializeAsString();
    sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr);
    sqlite3_prepare_v2(db_, "UPDATE Player SET Data = ?, LastOperateAt = ? WHERE Id = 1", -1,
                       &update_, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO OpLog (Uid, SeqId, CfgVersion, MsgId, Timestamp, CheckSum, "
                       "Data) VALUES (4242, ?, 1, 12, ?, 7, ?)",
                       -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    // The set-up's files go to disk now, not with the first measured commits.
    ::sync();
  }
  ~BareStore() {
    for (sqlite3_stmt* statement : {begin_, update_, insert_, commit_}) {
      sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
  }
  BareStore(const BareStore&) = delete;
  BareStore& operator=(const BareStore&) = delete;

  // Returns the error text, empty on success.
  std::string Transact() {
    ++seq_;
    Run(begin_);
    sqlite3_bind_blob(update_, 1, record_.data(), static_cast<int>(record_.size()), SQLITE_STATIC);
    sqlite3_bind_int64(update_, 2, seq_);
    Run(update_);
    sqlite3_bind_int64(insert_, 1, seq_);
    sqlite3_bind_int64(insert_, 2, seq_);
    sqlite3_bind_blob(insert_, 3, kRequest, static_cast<int>(sizeof kRequest - 1), SQLITE_STATIC);
    Run(insert_);
    return Run(commit_) ? std::string() : sqlite3_errmsg(db_);
  }

 private:
  static constexpr char kRequest[] = "\x08\x01";

  static bool Run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
  }

  road_bench::ScratchFolder folder_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  std::string record_;
  int64_t seq_ = 0;
};

// The disk's flush time drifts by half over seconds, so the three are measured in alternating
// blocks in the same run and each is timed over its own blocks.
void BM_FullPathBesideBareTransaction(benchmark::State& state) {
  constexpr int kBlock = 25;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  BareStore bare(base, Journal::WriteAhead);
  BareStore rollback(base, Journal::Rollback);
  Harvester harvester(base);
  Clock::duration bareTime{};
  Clock::duration rollbackTime{};
  Clock::duration fullTime{};
  int64_t operations = 0;
  for (auto _ : state) {
    std::string failure;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBlock && failure.empty(); ++i) {
      failure = bare.Transact();
    }
    const Clock::time_point afterBare = Clock::now();
    for (int i = 0; i < kBlock && failure.empty(); ++i) {
      failure = harvester.HarvestOnce();
    }
    const Clock::time_point afterFull = Clock::now();
    for (int i = 0; i < kBlock && failure.empty(); ++i) {
      failure = rollback.Transact();
    }
    rollbackTime += Clock::now() - afterFull;
    fullTime += afterFull - afterBare;
    bareTime += afterBare - start;
    operations += kBlock;
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  auto rate = [operations](Clock::duration time) {
    return static_cast<double>(operations) / std::chrono::duration<double>(time).count();
  };
  state.counters["bare_ops_per_s"] = rate(bareTime);
  state.counters["full_ops_per_s"] = rate(fullTime);
  state.counters["rollback_bare_ops_per_s"] = rate(rollbackTime);
  state.counters["ratio"] = rate(fullTime) / rate(bareTime);
}

void BM_BareTransactionNoDiskFlush(benchmark::State& state) {
  BareStore bare("/dev/shm", Journal::WriteAhead);
  for (auto _ : state) {
    if (std::string failure = bare.Transact(); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
}

void BM_HarvestFullPathNoDiskFlush(benchmark::State& state) {
  Harvester harvester("/dev/shm");
  for (auto _ : state) {
    if (std::string failure = harvester.HarvestOnce(); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
}

// Prints the figures in plain words after the runs.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      char line[320];
      if (name == "BM_FullPathBesideBareTransaction") {
        std::snprintf(line, sizeof line,
                      "bare transaction (write-ahead log, full sync): %.0f ops/s; full path: "
                      "%.0f ops/s; ratio %.2f; bare transaction (rollback journal, full sync): "
                      "%.0f ops/s\n",
                      run.counters.at("bare_ops_per_s").value,
                      run.counters.at("full_ops_per_s").value, run.counters.at("ratio").value,
                      run.counters.at("rollback_bare_ops_per_s").value);
      } else {
        std::snprintf(line, sizeof line, "%s: %.1f us per operation, %.1f us of processor time\n",
                      name.c_str(), run.GetAdjustedRealTime() * 1e-3,
                      run.GetAdjustedCPUTime() * 1e-3);
      }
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

int main(int argc, char** argv) {
  // The smoke form runs each for a few hundredths of a second.
  const bool smoke = road_bench::SmokeRun(argc, argv);
  benchmark::RegisterBenchmark("BM_FullPathBesideBareTransaction", BM_FullPathBesideBareTransaction)
      ->UseRealTime()
      ->MinTime(smoke ? 0.01 : 10.0);
  // The processor time counts every thread: the request's work is on the back end's worker.
  using Function = void (*)(benchmark::State&);
  const std::pair<const char*, Function> processorBound[] = {
      {"BM_BareTransactionNoDiskFlush", BM_BareTransactionNoDiskFlush},
      {"BM_HarvestFullPathNoDiskFlush", BM_HarvestFullPathNoDiskFlush}};
  for (const auto& [name, function] : processorBound) {
    benchmark::RegisterBenchmark(name, function)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->MinTime(smoke ? 0.01 : 2.0);
  }
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
