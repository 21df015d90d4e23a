// A child process sends requests in a loop and is killed at random moments; after each kill the
// store must be whole: every entry has its record, the record's id is the highest entry's, the
// ids have no gap, and every request reported as a success is there.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <set>

#include "tests/road/road_fixture.h"

namespace road_test {
namespace {

// CI's count; FARM_CRASH_ROUNDS asks for more (a change to the store's writes deserves hundreds).
constexpr size_t kKeptEntries = 200;

int Rounds() {
  const char* asked = std::getenv("FARM_CRASH_ROUNDS");
  const int rounds = asked != nullptr ? std::atoi(asked) : 0;
  return rounds > 0 ? rounds : 12;
}

// The child: starts the back end on the folder, loads the stored player offline (or starts a
// fresh one), then sends Echo requests until killed, writing each success's id to the pipe.
[[noreturn]] void RunChild(const std::filesystem::path& folder, int pipeOut) {
  platform::EngineLog::SetEnabled(false);
  platform::Files::SetPersistentDataPath(folder);
  backend::Consts::InitUser(7, 4242, "crash-token", "debug");
  backend::Consts::InitHostPort("");
  backend::ServerTime::SetDeviceClock(nullptr);
  platform::Application app([] { return int64_t{0}; });
  backend::ForegroundHandler::Attach();
  backend::ForegroundHandler::RegisterDefaultHandler([](int32_t, const std::string&) {});
  if (!backend::LogicInitor::Init()) {
    _exit(2);
  }
  backend::ServerTime::SetServerTime(1'800'000'000'000);
  bool loaded = false;
  if (DataService::DB().GetPlayer(4242)) {
    app.Tasks().Start(backend::UserData::UserDataReq(
        false, [&](const backend::UserDataResp&) { loaded = true; },
        [](int32_t, const std::string&) { _exit(3); }));
  } else {
    backend::LuaEnvManager::deserializePlayerData(protocol::Player());
    loaded = true;
  }
  for (;;) {
    bool finished = !loaded;
    if (loaded) {
      protocol::EchoReq req;
      req.set_msg("crash");
      protocol::Gs::Echo(req, [&](backend::CommonResp<protocol::EchoResp> resp) {
        finished = true;
        if (resp.Error.Code == 0) {
          const uint32_t seq = backend::Consts::SeqId();
          if (write(pipeOut, &seq, sizeof seq) != sizeof seq) {
            _exit(4);
          }
        }
      });
    }
    do {
      app.RunFrame(0.001);
    } while (!finished);
  }
}

TEST(CrashTest, AKilledWriterLeavesAWholeStore) {
  testing_support::TempDir dir;
  testing_support::InstallRuleScripts(dir.path() / "lua");
  std::mt19937 random(12345);
  std::set<uint32_t> succeeded;
  uint32_t persistedUpTo = 0;  // the entries up to here have left the store
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunChild(dir.path(), fds[1]);
    }
    close(fds[1]);
    // Every other kill comes at a random moment of the writing, which starts once the child has
    // set itself up (slow on a loaded machine or under the sanitizers); the others at a random
    // moment from its start, set-up and recovery included.
    uint32_t seq = 0;
    pollfd first{fds[0], POLLIN, 0};
    if (round % 2 == 0 && poll(&first, 1, 10000) == 1 &&
        read(fds[0], &seq, sizeof seq) == sizeof seq) {
      succeeded.insert(seq);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
    while (read(fds[0], &seq, sizeof seq) == sizeof seq) {
      succeeded.insert(seq);
    }
    close(fds[0]);

    // The parent reads the store only now that the writer is gone.
    platform_test::LogCapture quiet;
    platform::Files::SetPersistentDataPath(dir.path());
    ASSERT_EQ(DataService::DB().Init().Code, 0);
    std::vector<OpLog> entries = DataService::DB().GetAllOpLog(4242);
    std::optional<DataService::Player> row = DataService::DB().GetPlayer(4242);
    // Standing in for a server that stored the older entries, so that the next start does not
    // carry every entry of every earlier round (and never meets the queue's limit).
    if (entries.size() > kKeptEntries) {
      persistedUpTo = entries[entries.size() - kKeptEntries].SeqId - 1;
      DataService::DB().DeleteOpLog(4242, persistedUpTo);
    }
    DataService::DB().Close();
    if (entries.empty()) {
      EXPECT_TRUE(succeeded.empty());
      continue;
    }
    ASSERT_TRUE(row.has_value()) << "entries without a record";
    protocol::Player record;
    ASSERT_TRUE(record.ParseFromString(row->Data));
    EXPECT_EQ(record.seq_id(), entries.back().SeqId) << "round " << round;
    for (size_t i = 1; i < entries.size(); ++i) {
      ASSERT_EQ(entries[i].SeqId, entries[i - 1].SeqId + 1) << "gap in round " << round;
    }
    std::set<uint32_t> stored;
    for (const OpLog& entry : entries) {
      stored.insert(entry.SeqId);
    }
    for (uint32_t id : succeeded) {
      if (id > persistedUpTo) {
        ASSERT_EQ(stored.count(id), 1u) << "lost success " << id << " in round " << round;
      }
    }
  }
  EXPECT_FALSE(succeeded.empty());
}

}  // namespace
}  // namespace road_test
