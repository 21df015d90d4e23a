// The local request path (admission, rules, one SQLite transaction, queue) beside the bare
// SQLite cost of the same transaction, and both again on a memory file system, where a commit
// costs no disk flush and what is left is the work of the processor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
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
    client_.AwaitQueued();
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

// One player-row update and one entry insert in a transaction, as the store writes them, with
// the statements prepared once as the store keeps them.
class BareStore {
 public:
  explicit BareStore(const std::filesystem::path& base)
      : file_(base / ("road-bench-bare-" + std::to_string(getpid()))) {
    std::filesystem::remove(file_);
    sqlite3_open_v2(file_.c_str(), &db_,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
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
    std::filesystem::remove(file_);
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

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  std::string record_;
  int64_t seq_ = 0;
};

// The disk's flush time drifts by half over seconds, so the two are measured in alternating
// blocks in the same run and each is timed over its own blocks.
void BM_FullPathBesideBareTransaction(benchmark::State& state) {
  constexpr int kBlock = 25;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  BareStore bare(base);
  Harvester harvester(base);
  Clock::duration bareTime{};
  Clock::duration fullTime{};
  int64_t operations = 0;
  for (auto _ : state) {
    std::string failure;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBlock && failure.empty(); ++i) {
      failure = bare.Transact();
    }
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < kBlock && failure.empty(); ++i) {
      failure = harvester.HarvestOnce();
    }
    fullTime += Clock::now() - middle;
    bareTime += middle - start;
    operations += kBlock;
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  const double bareSeconds = std::chrono::duration<double>(bareTime).count();
  const double fullSeconds = std::chrono::duration<double>(fullTime).count();
  state.counters["bare_ops_per_s"] = static_cast<double>(operations) / bareSeconds;
  state.counters["full_ops_per_s"] = static_cast<double>(operations) / fullSeconds;
  state.counters["ratio"] = bareSeconds / fullSeconds;
}

void BM_BareTransactionNoDiskFlush(benchmark::State& state) {
  BareStore bare("/dev/shm");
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

BENCHMARK(BM_FullPathBesideBareTransaction)->UseRealTime()->MinTime(10.0);
// The processor time counts every thread: the request's work is on the back end's worker.
BENCHMARK(BM_BareTransactionNoDiskFlush)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_HarvestFullPathNoDiskFlush)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

// Prints the figures in plain words after the runs.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      char line[200];
      if (name == "BM_FullPathBesideBareTransaction") {
        std::snprintf(line, sizeof line,
                      "bare transaction: %.0f ops/s; full path: %.0f ops/s; ratio %.2f\n",
                      run.counters.at("bare_ops_per_s").value,
                      run.counters.at("full_ops_per_s").value, run.counters.at("ratio").value);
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
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
