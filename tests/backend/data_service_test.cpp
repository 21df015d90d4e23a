#include "backend/data/data_service.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "backend/data/email_state.h"
#include "tests/backend/backend_fixture.h"

namespace backend_test {
namespace {

using backend::Consts;
using backend::DataService;
using backend::ForegroundHandler;

class DataServiceTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    ASSERT_EQ(db().Init().Code, 0);
  }
  DataService& db() { return DataService::DB(); }

  // Runs SQL on the store's file through a connection of the test's own.
  int sqlite3_exec_for_test(const char* sql) {
    sqlite3* other = nullptr;
    int rc = sqlite3_open(db().FilePath().c_str(), &other);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
    return rc;
  }

  DataService::OpLog Entry(uint32_t seqId) {
    DataService::OpLog log;
    log.SeqId = seqId;
    log.CfgVersion = 3;
    log.MsgId = 12;
    log.Timestamp = 1000 + seqId % 1000;
    log.CheckSum = 99;
    log.Data = "req" + std::to_string(seqId);
    return log;
  }
  void Store(std::initializer_list<uint32_t> seqIds) {
    for (uint32_t seqId : seqIds) {
      DataService::OpLog log = Entry(seqId);
      ASSERT_TRUE(db().UpdatePlayerWithOpLog(kPid, "player", log).has_value());
    }
  }
  // Overwrites 4 KiB of the closed store's file at offset 12288, inside its tables.
  static void Corrupt(const std::filesystem::path& file) {
    std::fstream raw(file, std::ios::in | std::ios::out | std::ios::binary);
    raw.seekp(12288);
    std::string garbage(4096, '\x5a');
    raw.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  static std::vector<uint32_t> Seqs(const std::vector<DataService::OpLog>& logs) {
    std::vector<uint32_t> seqs;
    for (const auto& log : logs) {
      seqs.push_back(log.SeqId);
    }
    return seqs;
  }
};

TEST_F(DataServiceTest, QueriesFollowTheWrapAroundOrder) {
  struct Case {
    std::vector<uint32_t> stored;
    uint32_t after;
    std::vector<uint32_t> all;
    std::vector<uint32_t> afterResult;
    std::vector<uint32_t> leftByDelete;  // after DeleteOpLog(after)
  };
  const Case cases[] = {
      {{0xFFFFFFFE, 0xFFFFFFFF, 0, 1},
       0xFFFFFFFE,
       {0xFFFFFFFE, 0xFFFFFFFF, 0, 1},
       {0xFFFFFFFF, 0, 1},
       {0xFFFFFFFF, 0, 1}},
      {{0xFFFFFFFE, 0xFFFFFFFF, 0, 1}, 0xFFFFFFFF, {0xFFFFFFFE, 0xFFFFFFFF, 0, 1}, {0, 1}, {0, 1}},
      {{0xFFFFFFFE, 0xFFFFFFFF, 0, 1}, 0, {0xFFFFFFFE, 0xFFFFFFFF, 0, 1}, {1}, {1}},
      {{5, 6, 7}, 5, {5, 6, 7}, {6, 7}, {6, 7}},
      {{0x30000000, 0x30000001}, 0x30000000, {0x30000000, 0x30000001}, {0x30000001}, {0x30000001}},
      {{0xE0000001, 0xE0000002}, 0xE0000001, {0xE0000001, 0xE0000002}, {0xE0000002}, {0xE0000002}},
  };
  for (const Case& c : cases) {
    db().Clear(kPid);
    for (uint32_t seq : c.stored) {
      DataService::OpLog log = Entry(seq);
      ASSERT_TRUE(db().UpdatePlayerWithOpLog(kPid, "p", log).has_value());
    }
    SCOPED_TRACE(c.after);
    EXPECT_EQ(Seqs(db().GetAllOpLog(kPid)), c.all);
    EXPECT_EQ(Seqs(db().GetOpLogAfter(kPid, c.after)), c.afterResult);
    db().DeleteOpLog(kPid, c.after);
    EXPECT_EQ(Seqs(db().GetAllOpLog(kPid)), c.leftByDelete);
  }
}

TEST_F(DataServiceTest, AnActionWritesRecordAndEntryTogether) {
  DataService::OpLog log = Entry(1);
  auto player = db().UpdatePlayerWithOpLog(kPid, "first", log);
  ASSERT_TRUE(player.has_value());
  EXPECT_GT(log.Id, 0);
  EXPECT_EQ(log.Uid, kPid);
  EXPECT_EQ(player->LastOperateAt, log.Timestamp);

  auto stored = db().GetAllOpLog(kPid);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Data, "req1");
  EXPECT_EQ(stored[0].CheckSum, 99u);
  EXPECT_EQ(stored[0].CfgVersion, 3u);
  EXPECT_EQ(db().GetPlayer(kPid)->Data, "first");
  EXPECT_EQ(db().GetLastOperateAt(kPid), log.Timestamp);

  // A second entry with the same sequence id fails on uid_seqid: nothing of it is kept, the
  // record included.
  DataService::OpLog again = Entry(1);
  EXPECT_FALSE(db().UpdatePlayerWithOpLog(kPid, "second", again).has_value());
  EXPECT_EQ(db().GetPlayer(kPid)->Data, "first");
  EXPECT_EQ(db().GetAllOpLog(kPid).size(), 1u);
}

// The log carries the text of the call that failed, not what the rollback left behind.
TEST_F(DataServiceTest, AFailedWriteLogsTheTextOfTheFailingCall) {
  Store({1});
  DataService::OpLog again = Entry(1);
  EXPECT_FALSE(db().UpdatePlayerWithOpLog(kPid, "second", again).has_value());
  EXPECT_TRUE(ErrorLogged("UNIQUE constraint failed: OpLog.Uid, OpLog.SeqId"));
  EXPECT_FALSE(ErrorLogged("not an error"));
}

// A statement that cannot be prepared (here: its table was renamed by another connection) is an
// error of the operation, not a crash.
TEST_F(DataServiceTest, AStatementThatCannotBePreparedFailsItsOperation) {
  struct Case {
    const char* change;
    const char* expected;
  };
  const Case cases[] = {
      {"ALTER TABLE OpLog RENAME TO OpLogGone", "no such table: OpLog"},
      {"ALTER TABLE Player RENAME TO PlayerGone", "no such table: Player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    db().Close();
    std::filesystem::remove(db().FilePath());
    ASSERT_EQ(db().Init().Code, 0);  // a new connection: nothing prepared yet
    ASSERT_EQ(sqlite3_exec_for_test(c.change), 0);
    DataService::OpLog log = Entry(1);
    EXPECT_FALSE(db().UpdatePlayerWithOpLog(kPid, "p", log).has_value());
    EXPECT_TRUE(ErrorLogged(c.expected));
    EXPECT_TRUE(db().IsOpen());
    EXPECT_TRUE(db().GetAllOpLog(kPid).empty());
  }
}

// The corruption rule firing inside an operation closes the connection under statements still
// in use; the operation ends with empty results, -11 posted and no connection left. The broken
// page (offset 12288) holds the row ids of the tables, which every new row reads.
TEST_F(DataServiceTest, CorruptionFoundInsideAnOperationEndsItCleanly) {
  using Operation = std::function<bool()>;
  const std::pair<const char*, Operation> cases[] = {
      {"take the server's record",
       [this] { return db().UpdatePlayerAndClearOpLog(kPid + 1, "server").has_value(); }},
      {"store an action",
       [this] {
         DataService::OpLog log = Entry(900);
         return db().UpdatePlayerWithOpLog(kPid, "p", log).has_value();
       }},
  };
  for (const auto& [name, operation] : cases) {
    SCOPED_TRACE(name);
    db().Close();
    std::filesystem::remove(db().FilePath());
    ASSERT_EQ(db().Init().Code, 0);
    for (uint32_t seq = 1; seq <= 40; ++seq) {
      DataService::OpLog log = Entry(seq);
      log.Data = std::string(200, 'x');
      ASSERT_TRUE(db().UpdatePlayerWithOpLog(kPid, std::string(3000, 'p'), log).has_value());
    }
    const std::filesystem::path file = db().FilePath();
    db().Close();
    Corrupt(file);
    ASSERT_EQ(db().InitWithDirAndFileName(file.parent_path(), DataService::DBName).Code, 0);
    ForegroundHandler::ClearQueue();
    std::vector<int32_t> delivered;
    ForegroundHandler::RegisterDefaultHandler(
        [&](int32_t code, const std::string&) { delivered.push_back(code); });

    EXPECT_FALSE(operation());
    EXPECT_FALSE(db().IsOpen());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(db().GetAllOpLog(kPid).empty());
    ForegroundHandler::Deliver();
    EXPECT_EQ(delivered, std::vector<int32_t>{-11});
  }
}

TEST_F(DataServiceTest, AFailedRecordWriteStoresNoEntry) {
  Store({1});
  // Make the record's update fail while the entry's insert would succeed.
  ASSERT_EQ(sqlite3_exec_for_test(
                "CREATE TRIGGER refuse BEFORE UPDATE ON Player BEGIN SELECT RAISE(ABORT, 'no'); "
                "END"),
            0);
  DataService::OpLog log = Entry(2);
  EXPECT_FALSE(db().UpdatePlayerWithOpLog(kPid, "new", log).has_value());
  EXPECT_EQ(Seqs(db().GetAllOpLog(kPid)), std::vector<uint32_t>{1});
  EXPECT_EQ(db().GetPlayer(kPid)->Data, "player");
  // Taking the server's record: without the record the entries must stay too.
  EXPECT_FALSE(db().UpdatePlayerAndClearOpLog(kPid, "server").has_value());
  EXPECT_EQ(Seqs(db().GetAllOpLog(kPid)), std::vector<uint32_t>{1});
}

TEST_F(DataServiceTest, TakingTheServerRecordDropsTheEntries) {
  Store({1, 2});
  auto player = db().UpdatePlayerAndClearOpLog(kPid, "server");
  ASSERT_TRUE(player.has_value());
  EXPECT_EQ(player->LastOperateAt, 0);
  EXPECT_TRUE(db().GetAllOpLog(kPid).empty());
  db().Clear(kPid);
  EXPECT_FALSE(db().GetPlayer(kPid).has_value());
}

TEST_F(DataServiceTest, LoginBansGrowAndCanBeLifted) {
  EXPECT_EQ(db().ForbiddenLogin(kPid), 0);  // no row: nothing written
  EXPECT_FALSE(db().GetPlayer(kPid).has_value());
  Store({1});
  backend::ServerTime::SetDeviceClock([] { return int64_t{2'000'000'000'000}; });
  backend::ServerTime::SetServerTime(1'000'000'000'000);
  const int64_t expected[] = {300, 3600, 86400, 2 * 86400, 3 * 86400};
  for (int64_t duration : expected) {
    EXPECT_EQ(db().ForbiddenLogin(kPid), duration);
  }
  EXPECT_EQ(db().GetUserForbiddenLoginLeftTime(kPid), 3 * 86400);
  db().UnForbiddenLogin(kPid);
  EXPECT_EQ(db().GetUserForbiddenLoginLeftTime(kPid), 0);
  EXPECT_EQ(db().ForbiddenLogin(kPid), 4 * 86400);  // the count goes on
  auto row = db().GetPlayer(kPid);
  EXPECT_EQ(row->ForbiddenLoginTimes, 6);
  EXPECT_EQ(row->LastForbiddenLoginTime, 1'000'000'000);
}

TEST_F(DataServiceTest, ABanOverManyDaysDoesNotOverflow) {
  Store({1});
  ASSERT_EQ(sqlite3_exec_for_test("UPDATE Player SET ForbiddenLoginTimes = 30000"), 0);
  EXPECT_EQ(db().ForbiddenLogin(kPid), int64_t{29999} * 86400);
}

TEST_F(DataServiceTest, HandledNoticesAreRecordedOnce) {
  EXPECT_FALSE(db().IsNotifyHandled(kPid, 0, 55));
  db().AddHandledNotify(kPid, 0, 55);
  db().AddHandledNotify(kPid, 0, 55);
  EXPECT_TRUE(db().IsNotifyHandled(kPid, 0, 55));
  EXPECT_FALSE(db().IsNotifyHandled(kPid, 5, 55));
  EXPECT_EQ(log_.Count(platform::LogType::Error), 1);  // the second insert is refused
}

TEST_F(DataServiceTest, DeviceIdsAreKeptPerPlayerAndFeedConsts) {
  EXPECT_EQ(db().GetDeviceId(kPid), 0u);
  EXPECT_EQ(db().SetDeviceId(kPid, 31).Code, 0);
  EXPECT_EQ(db().SetDeviceId(kPid, 32).Code, 0);
  EXPECT_EQ(db().GetDeviceId(kPid), 32u);
  Consts::InitUser(7, kPid, "t", "debug");
  EXPECT_EQ(Consts::DeviceId(), 32u);
}

TEST_F(DataServiceTest, ACorruptFileIsDeletedReportedAndMadeAnewAtTheNextStart) {
  for (uint32_t seq = 1; seq <= 400; ++seq) {
    DataService::OpLog log = Entry(seq);
    log.Data = std::string(200, 'x');
    ASSERT_TRUE(db().UpdatePlayerWithOpLog(kPid, "p", log).has_value());
  }
  std::filesystem::path file = db().FilePath();
  db().Close();
  {
    std::fstream raw(file, std::ios::in | std::ios::out | std::ios::binary);
    raw.seekp(4096 * 3);
    std::string garbage(4096 * 10, '\x5a');
    raw.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  ASSERT_EQ(db().InitWithDirAndFileName(file.parent_path(), DataService::DBName).Code, 0);
  std::vector<std::pair<int32_t, std::string>> delivered;
  ForegroundHandler::RegisterDefaultHandler(
      [&](int32_t code, const std::string& msg) { delivered.emplace_back(code, msg); });

  EXPECT_TRUE(db().GetAllOpLog(kPid).empty());
  EXPECT_FALSE(db().IsOpen());
  EXPECT_FALSE(std::filesystem::exists(file));
  ForegroundHandler::Deliver();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].first, -11);
  EXPECT_EQ(delivered[0].second, "Corrupt");
  // Without a connection every operation is empty and writes nothing.
  DataService::OpLog log = Entry(1);
  EXPECT_FALSE(db().UpdatePlayerWithOpLog(kPid, "p", log).has_value());
  EXPECT_FALSE(std::filesystem::exists(file));

  ASSERT_EQ(db().Init().Code, 0);
  EXPECT_TRUE(db().UpdatePlayerWithOpLog(kPid, "p", log).has_value());
}

TEST_F(DataServiceTest, AFileThatIsNoDatabaseIsReplacedAtStart) {
  std::filesystem::path file = db().FilePath();
  db().Close();
  {
    std::ofstream raw(file, std::ios::binary | std::ios::trunc);
    raw << std::string(8192, 'q');
  }
  EXPECT_EQ(db().Init().Code, 0);
  Store({1});
  EXPECT_EQ(db().GetAllOpLog(kPid).size(), 1u);
}

// Opens a file of the store's name in folder with a connection of the test's own.
sqlite3* OpenRaw(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  return raw;
}

int ExecRaw(sqlite3* raw, const std::string& sql) {
  return sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
}

// The journal mode written in the file's header: 1 rollback journal, 2 write-ahead log.
int HeaderJournalMode(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  return header[18];
}

void CopyFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const char* suffix : {"", "-journal", "-wal"}) {
    const std::filesystem::path file = from.string() + suffix;
    if (std::filesystem::exists(file)) {
      std::filesystem::copy_file(file, to / (std::string(DataService::DBName) + suffix));
    }
  }
}

// The store writes a log ahead of the file and flushes it at every commit; a file left by an
// older store, cleanly in the rollback mode or mid-write in either mode, opens with every
// committed row and goes on in the write-ahead mode.
TEST_F(DataServiceTest, TheStoreKeepsAWriteAheadLogAndTakesOverAFileLeftInEitherMode) {
  Store({1});
  const std::filesystem::path file = db().FilePath();
  EXPECT_EQ(HeaderJournalMode(file), 2);
  EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));
  db().Close();
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));

  struct Case {
    const char* name;
    // Leaves a file in folder; the rows it committed are kept, the others not.
    std::function<void(const std::filesystem::path& folder)> leave;
    std::vector<uint32_t> kept;
  };
  const std::string older =
      "CREATE TABLE Player (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Uid INTEGER NOT "
      "NULL, Data BLOB, IsPid INTEGER);"
      "CREATE TABLE OpLog (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Uid INTEGER NOT NULL, "
      "SeqId INTEGER NOT NULL, CfgVersion INTEGER NOT NULL, MsgId INTEGER NOT NULL, Timestamp "
      "INTEGER NOT NULL, CheckSum INTEGER, Data BLOB);"
      "INSERT INTO Player (Uid, Data, IsPid) VALUES (4242, 'old', 1);";
  auto insert = [](sqlite3* raw, uint32_t seq) {
    return ExecRaw(raw,
                   "INSERT INTO OpLog (Uid, SeqId, CfgVersion, MsgId, Timestamp, Data) "
                   "VALUES (4242, " +
                       std::to_string(seq) + ", 1, 9, 1, zeroblob(3000))");
  };
  const Case cases[] = {
      {"a clean file of an older store in the rollback mode",
       [&](const std::filesystem::path& folder) {
         sqlite3* raw = OpenRaw(folder / DataService::DBName);
         ASSERT_EQ(ExecRaw(raw, "PRAGMA journal_mode=DELETE;" + older), SQLITE_OK);
         ASSERT_EQ(insert(raw, 1), SQLITE_OK);
         sqlite3_close(raw);
       },
       {1}},
      {"a writer killed in the rollback mode with its journal hot",
       [&](const std::filesystem::path& folder) {
         testing_support::TempDir live;
         const std::filesystem::path liveFile = live.path() / DataService::DBName;
         sqlite3* raw = OpenRaw(liveFile);
         ASSERT_EQ(ExecRaw(raw, "PRAGMA journal_mode=DELETE;" + older), SQLITE_OK);
         for (uint32_t seq = 1; seq <= 40; ++seq) {
           ASSERT_EQ(insert(raw, seq), SQLITE_OK);
         }
         // A tiny cache makes the open transaction write its pages into the file itself.
         ASSERT_EQ(ExecRaw(raw,
                           "PRAGMA cache_size=2; BEGIN; UPDATE OpLog SET SeqId = SeqId + "
                           "1000, Data = zeroblob(3500); DELETE FROM OpLog WHERE SeqId > "
                           "1020"),
                   SQLITE_OK);
         ASSERT_GT(std::filesystem::file_size(liveFile.string() + "-journal"), 0u);
         CopyFiles(liveFile, folder);  // what a power loss leaves
         ExecRaw(raw, "ROLLBACK");
         sqlite3_close(raw);
       },
       [] {
         std::vector<uint32_t> all;
         for (uint32_t seq = 1; seq <= 40; ++seq) {
           all.push_back(seq);
         }
         return all;
       }()},
      {"a writer killed in the write-ahead mode before its log went into the file",
       [&](const std::filesystem::path& folder) {
         testing_support::TempDir live;
         const std::filesystem::path liveFile = live.path() / DataService::DBName;
         sqlite3* raw = OpenRaw(liveFile);
         ASSERT_EQ(ExecRaw(raw, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;" + older),
                   SQLITE_OK);
         ASSERT_EQ(insert(raw, 1), SQLITE_OK);
         ASSERT_EQ(insert(raw, 2), SQLITE_OK);
         ASSERT_EQ(ExecRaw(raw, "BEGIN"), SQLITE_OK);
         ASSERT_EQ(insert(raw, 3), SQLITE_OK);  // not committed
         CopyFiles(liveFile, folder);
         ExecRaw(raw, "ROLLBACK");
         sqlite3_close(raw);
       },
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir folder;
    c.leave(folder.path());
    if (HasFatalFailure()) {
      return;
    }
    ASSERT_EQ(db().InitWithDirAndFileName(folder.path(), DataService::DBName).Code, 0);
    EXPECT_EQ(Seqs(db().GetAllOpLog(kPid)), c.kept);
    ASSERT_TRUE(db().GetPlayer(kPid).has_value());
    EXPECT_EQ(db().GetPlayer(kPid)->Data, "old");
    DataService::OpLog log = Entry(5000);
    EXPECT_TRUE(db().UpdatePlayerWithOpLog(kPid, "new", log).has_value());
    EXPECT_EQ(db().GetPlayer(kPid)->LastOperateAt, log.Timestamp);  // the column was added
    const std::filesystem::path opened = folder.path() / DataService::DBName;
    EXPECT_EQ(HeaderJournalMode(opened), 2);
    EXPECT_FALSE(std::filesystem::exists(opened.string() + "-journal"));
    db().Close();
  }
}

TEST_F(DataServiceTest, RowsOfAnotherKeyMoveToTheNewId) {
  Store({1});
  db().UpdateUserId(kPid, 9);  // rows written here are keyed by player id: nothing moves
  EXPECT_TRUE(db().GetPlayer(kPid).has_value());
  ASSERT_EQ(sqlite3_exec_for_test("UPDATE Player SET IsPid = 0"), 0);
  db().SetDeviceId(kPid, 5);
  db().AddHandledNotify(kPid, 0, 1);
  db().UpdateUserId(kPid, 9);
  EXPECT_FALSE(db().GetPlayer(kPid).has_value());
  EXPECT_TRUE(db().GetPlayer(9)->IsPid);
  EXPECT_EQ(db().GetAllOpLog(9).size(), 1u);
  EXPECT_EQ(db().GetDeviceId(9), 5u);
  EXPECT_TRUE(db().IsNotifyHandled(9, 0, 1));
}

TEST_F(DataServiceTest, MailFlagsLiveInThePreferenceStore) {
  backend::EmailState::MarkEmailRead(42);
  EXPECT_TRUE(backend::EmailState::IsEmailRead(42));
  EXPECT_FALSE(backend::EmailState::IsEmailDrawn(42));
  EXPECT_FALSE(backend::EmailState::IsEmailRead(43));
  EXPECT_EQ(platform::Preferences::Shared().GetInt("logic.data.EmailState.42.read"), 1);
}

}  // namespace
}  // namespace backend_test
