#include "backend/data/data_service.h"

#include <sqlite3.h>

#include "backend/api/consts.h"
#include "backend/api/server_time.h"
#include "backend/http/foreground_handler.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"

namespace backend {
namespace {

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS DeviceIdHolder (Uid INTEGER PRIMARY KEY NOT NULL, "
    "DeviceId INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS Player (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "Uid INTEGER NOT NULL, Data BLOB, ForbiddenLoginTimes INTEGER, "
    "LastForbiddenLoginTime INTEGER, ForbiddenLoginDuration INTEGER, LastOperateAt INTEGER, "
    "IsPid INTEGER)",
    "CREATE INDEX IF NOT EXISTS Player_Uid ON Player (Uid)",
    "CREATE TABLE IF NOT EXISTS OpLog (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "Uid INTEGER NOT NULL, SeqId INTEGER NOT NULL, CfgVersion INTEGER NOT NULL, "
    "MsgId INTEGER NOT NULL, Timestamp INTEGER NOT NULL, CheckSum INTEGER, Data BLOB)",
    "CREATE UNIQUE INDEX IF NOT EXISTS uid_seqid ON OpLog (Uid, SeqId)",
    "CREATE TABLE IF NOT EXISTS HandledNotify (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "Uid INTEGER NOT NULL, Type INTEGER NOT NULL, NotifyId INTEGER NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS uid_typ_id ON HandledNotify (Uid, Type, NotifyId)",
};

// Columns of the design, for tables made by an older schema.
struct Column {
  const char* table;
  const char* name;
  const char* type;
};
constexpr Column kColumns[] = {
    {"DeviceIdHolder", "DeviceId", "INTEGER NOT NULL DEFAULT 0"},
    {"Player", "Uid", "INTEGER NOT NULL DEFAULT 0"},
    {"Player", "Data", "BLOB"},
    {"Player", "ForbiddenLoginTimes", "INTEGER"},
    {"Player", "LastForbiddenLoginTime", "INTEGER"},
    {"Player", "ForbiddenLoginDuration", "INTEGER"},
    {"Player", "LastOperateAt", "INTEGER"},
    {"Player", "IsPid", "INTEGER"},
    {"OpLog", "Uid", "INTEGER NOT NULL DEFAULT 0"},
    {"OpLog", "SeqId", "INTEGER NOT NULL DEFAULT 0"},
    {"OpLog", "CfgVersion", "INTEGER NOT NULL DEFAULT 0"},
    {"OpLog", "MsgId", "INTEGER NOT NULL DEFAULT 0"},
    {"OpLog", "Timestamp", "INTEGER NOT NULL DEFAULT 0"},
    {"OpLog", "CheckSum", "INTEGER"},
    {"OpLog", "Data", "BLOB"},
    {"HandledNotify", "Uid", "INTEGER NOT NULL DEFAULT 0"},
    {"HandledNotify", "Type", "INTEGER NOT NULL DEFAULT 0"},
    {"HandledNotify", "NotifyId", "INTEGER NOT NULL DEFAULT 0"},
};

constexpr const char* kOpLogColumns =
    "SELECT Id, Uid, SeqId, CfgVersion, MsgId, Timestamp, CheckSum, Data FROM OpLog ";
constexpr const char* kPlayerColumns =
    "SELECT Id, Uid, Data, ForbiddenLoginTimes, LastForbiddenLoginTime, ForbiddenLoginDuration, "
    "LastOperateAt, IsPid FROM Player ";

}  // namespace

// One prepared statement; every value is bound, never spliced into the text. The text of a
// failure is taken when it happens, before a rollback or another call replaces the
// connection's. A statement of the connection's cache is reset and its values cleared at the
// end instead of finalized, unless the connection was closed meanwhile (the corruption rule),
// which finalized it.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (db == nullptr) {
      Fail(SQLITE_MISUSE);
      return;
    }
    if (int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); rc != SQLITE_OK) {
      Fail(rc);
    }
  }
  Statement(sqlite3* db, sqlite3_stmt* cached, const uint64_t& generation)
      : db_(db), stmt_(cached), generation_(&generation), seenGeneration_(generation) {}
  // A cached statement whose preparation failed.
  Statement(int rc, std::string message) : rc_(rc), message_(std::move(message)) {}
  ~Statement() {
    if (stmt_ == nullptr) {
      return;
    }
    if (generation_ == nullptr) {
      sqlite3_finalize(stmt_);
    } else if (*generation_ == seenGeneration_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
  int Rc() const { return rc_; }
  const std::string& Message() const { return message_; }

  Statement& Bind(int64_t value) {
    if (rc_ == SQLITE_OK) {
      Check(sqlite3_bind_int64(stmt_, ++index_, value));
    }
    return *this;
  }
  Statement& Bind(const std::string& blob) {
    if (rc_ == SQLITE_OK) {
      Check(sqlite3_bind_blob(stmt_, ++index_, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT));
    }
    return *this;
  }
  // Advances; true while a row is there. A failure leaves Ok() false.
  bool Step() {
    if (!Ok() || rc_ == SQLITE_DONE) {
      return false;
    }
    rc_ = sqlite3_step(stmt_);
    if (!Ok()) {
      Fail(rc_);
    }
    return rc_ == SQLITE_ROW;
  }
  // Runs a statement that returns no rows.
  bool Run() {
    while (Step()) {
    }
    return Ok();
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Blob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) {
      Fail(rc);
    }
  }
  void Fail(int rc) {
    rc_ = rc;
    message_ = db_ != nullptr ? sqlite3_errmsg(db_) : "no connection";
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  const uint64_t* generation_ = nullptr;  // set for a statement of the cache
  uint64_t seenGeneration_ = 0;
  int rc_ = SQLITE_OK;
  int index_ = 0;
  std::string message_;
};

namespace {

DataService::Player ReadPlayer(const Statement& s) {
  DataService::Player player;
  player.Id = static_cast<int32_t>(s.Int(0));
  player.Uid = static_cast<uint32_t>(s.Int(1));
  player.Data = s.Blob(2);
  player.ForbiddenLoginTimes = static_cast<int32_t>(s.Int(3));
  player.LastForbiddenLoginTime = s.Int(4);
  player.ForbiddenLoginDuration = s.Int(5);
  player.LastOperateAt = s.Int(6);
  player.IsPid = s.Int(7) != 0;
  return player;
}

DataService::OpLog ReadOpLog(const Statement& s) {
  DataService::OpLog log;
  log.Id = static_cast<int32_t>(s.Int(0));
  log.Uid = static_cast<uint32_t>(s.Int(1));
  log.SeqId = static_cast<uint32_t>(s.Int(2));
  log.CfgVersion = static_cast<uint32_t>(s.Int(3));
  log.MsgId = static_cast<int32_t>(s.Int(4));
  log.Timestamp = s.Int(5);
  log.CheckSum = static_cast<uint32_t>(s.Int(6));
  log.Data = s.Blob(7);
  return log;
}

bool IsCorruption(int resultCode) {
  int primary = resultCode & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

constexpr int64_t kFirst = Consts::Uint32FirstGuard;
constexpr int64_t kLast = Consts::Uint32LastGuard;

}  // namespace

std::string ResultCodeName(int resultCode) {
  static const char* const kNames[] = {"OK",
                                       "Error",
                                       "Internal",
                                       "Perm",
                                       "Abort",
                                       "Busy",
                                       "Locked",
                                       "NoMem",
                                       "ReadOnly",
                                       "Interrupt",
                                       "IOError",
                                       "Corrupt",
                                       "NotFound",
                                       "Full",
                                       "CannotOpen",
                                       "LockErr",
                                       "Empty",
                                       "SchemaChngd",
                                       "TooBig",
                                       "Constraint",
                                       "Mismatch",
                                       "Misuse",
                                       "NotImplementedLFS",
                                       "AccessDenied",
                                       "Format",
                                       "Range",
                                       "NonDBFile",
                                       "Notice",
                                       "Warning"};
  int primary = resultCode & 0xFF;
  if (primary == SQLITE_ROW) {
    return "Row";
  }
  if (primary == SQLITE_DONE) {
    return "Done";
  }
  if (primary >= 0 && primary < static_cast<int>(std::size(kNames))) {
    return kNames[primary];
  }
  return std::to_string(resultCode);
}

DataService& DataService::DB() {
  static DataService* const store = [] {
    auto* made = new DataService();
    Consts::SetDeviceIdLoader([made](uint32_t pid) { return made->GetDeviceId(pid); });
    return made;
  }();
  return *store;
}

Error DataService::Init() {
  return InitWithDirAndFileName(platform::Files::PersistentDataPath() / "logic_data", DBName);
}

Error DataService::InitWithDirAndFileName(const std::filesystem::path& dataDirPath,
                                          const std::string& databaseName) {
  std::lock_guard lock(mutex_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (connection_ == nullptr) {
      std::error_code ignored;
      std::filesystem::create_directories(dataDirPath, ignored);
      filePath_ = dataDirPath / databaseName;
      int rc = sqlite3_open_v2(filePath_.c_str(), &connection_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
      if (rc != SQLITE_OK) {
        std::string message = sqlite3_errstr(rc);
        sqlite3_close(connection_);
        connection_ = nullptr;
        return Error(rc, message);
      }
      platform::EngineLog::Log("Final DB PATH: " + filePath_.string());
    }
    Error created = Configure();
    if (created.Code == 0) {
      created = CreateDb();
    }
    // A file that is no database, or a broken one, would fail every later start: it is deleted
    // (Failed ran the corruption rule) and made anew once.
    if (created.Code == 0 || !IsCorruption(created.Code) || attempt == 1) {
      return created;
    }
  }
  return Error::Ok();
}

Error DataService::Configure() {
  // A write-ahead log with full sync: one flush per commit, and every commit that returned is on
  // disk after a power loss. A file left in the rollback mode (with a hot journal, even) or with
  // a log not yet copied into it is recovered by SQLite as it reads it, then switched.
  sqlite3_stmt* mode = nullptr;
  int rc = sqlite3_prepare_v2(connection_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(mode);
  }
  std::string message = sqlite3_errmsg(connection_);
  const bool wal =
      rc == SQLITE_ROW && sqlite3_column_text(mode, 0) != nullptr &&
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
  sqlite3_finalize(mode);
  if (rc != SQLITE_ROW) {
    Failed(rc, message);
    return Error(rc, message);
  }
  if (!wal) {
    // Still whole with the rollback journal and full sync, one more flush per commit.
    platform::EngineLog::Error("the store keeps its rollback journal: " + message);
  }
  char* text = nullptr;
  rc = sqlite3_exec(connection_, "PRAGMA synchronous=FULL", nullptr, nullptr, &text);
  if (rc != SQLITE_OK) {
    Error error(rc, text != nullptr ? text : sqlite3_errstr(rc));
    sqlite3_free(text);
    Failed(rc, error.Msg);
    return error;
  }
  return Error::Ok();
}

Error DataService::CreateDb() {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return Error(SQLITE_MISUSE, "no connection");
  }
  for (const char* sql : kSchema) {
    char* message = nullptr;
    int rc = sqlite3_exec(connection_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      Error error(rc, message != nullptr ? message : sqlite3_errstr(rc));
      sqlite3_free(message);
      Failed(rc, error.Msg);
      return error;
    }
  }
  for (const Column& column : kColumns) {
    int rc = sqlite3_table_column_metadata(connection_, nullptr, column.table, column.name, nullptr,
                                           nullptr, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      continue;
    }
    std::string sql = std::string("ALTER TABLE ") + column.table + " ADD COLUMN " + column.name +
                      " " + column.type;
    rc = sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Error error(rc, sqlite3_errmsg(connection_));
      Failed(rc, error.Msg);
      return error;
    }
  }
  return Error::Ok();
}

void DataService::Close() {
  std::lock_guard lock(mutex_);
  // A statement still in use by the operation that is closing must not touch these afterwards.
  ++generation_;
  for (auto& [sql, stmt] : prepared_) {
    sqlite3_finalize(stmt);
  }
  prepared_.clear();
  if (connection_ != nullptr) {
    sqlite3_close_v2(connection_);
    connection_ = nullptr;
  }
}

bool DataService::IsOpen() {
  std::lock_guard lock(mutex_);
  return connection_ != nullptr;
}

std::filesystem::path DataService::FilePath() {
  std::lock_guard lock(mutex_);
  return filePath_;
}

bool DataService::Failed(int resultCode, const std::string& message) {
  platform::EngineLog::Error(std::string(sqlite3_errstr(resultCode)) + ": " + message);
  if (IsCorruption(resultCode)) {
    OnError(resultCode);
  }
  return false;
}

bool DataService::Failed(const Statement& statement) {
  return Failed(statement.Rc(), statement.Message());
}

void DataService::OnError(int resultCode) {
  std::string name = ResultCodeName(resultCode);
  platform::EngineLog::Error("数据库错误" + name);
  Close();
  std::error_code error;
  std::filesystem::remove(filePath_, error);
  if (error) {
    platform::EngineLog::Error("数据库出错，删除文件失败" + error.message());
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::remove(filePath_.string() + suffix, ignored);
  }
  ForegroundHandler::EnQueueError(static_cast<int32_t>(Consts::ErrorCode::DBError), name);
}

bool DataService::Exec(const char* sql) {
  if (connection_ == nullptr) {
    return false;
  }
  Statement s = Cached(sql);
  return s.Run() || Failed(s);
}

Statement DataService::Cached(const char* sql) {
  if (connection_ == nullptr) {
    return Statement(SQLITE_MISUSE, "no connection");
  }
  auto found = prepared_.find(sql);
  if (found != prepared_.end()) {
    return Statement(connection_, found->second, generation_);
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(connection_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = sqlite3_errmsg(connection_);
    sqlite3_finalize(stmt);
    return Statement(rc, std::move(message));
  }
  prepared_.emplace(sql, stmt);
  return Statement(connection_, stmt, generation_);
}

void DataService::Rollback() {
  if (connection_ != nullptr && sqlite3_get_autocommit(connection_) == 0) {
    sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

Error DataService::SetDeviceId(uint32_t pid, uint32_t deviceId) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return Error(SQLITE_MISUSE, "no connection");
  }
  Statement s(connection_,
              "INSERT INTO DeviceIdHolder (Uid, DeviceId) VALUES (?, ?) "
              "ON CONFLICT(Uid) DO UPDATE SET DeviceId = excluded.DeviceId");
  if (!s.Bind(pid).Bind(deviceId).Run()) {
    return Error(s.Rc(), s.Message());
  }
  return Error::Ok();
}

uint32_t DataService::GetDeviceId(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return 0;
  }
  Statement s(connection_, "SELECT DeviceId FROM DeviceIdHolder WHERE Uid = ?");
  s.Bind(pid);
  if (s.Step()) {
    return static_cast<uint32_t>(s.Int(0));
  }
  if (!s.Ok()) {
    Failed(s);
  }
  return 0;
}

int64_t DataService::GetLastOperateAt(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return 0;
  }
  Statement s(connection_, "SELECT Id, Uid, LastOperateAt FROM Player WHERE Uid = ? LIMIT 1");
  s.Bind(pid);
  if (s.Step()) {
    return s.Int(2);
  }
  if (!s.Ok()) {
    Failed(s);
  }
  return 0;
}

std::optional<DataService::Player> DataService::GetPlayer(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return std::nullopt;
  }
  Statement s(connection_, (std::string(kPlayerColumns) + "WHERE Uid = ? LIMIT 1").c_str());
  s.Bind(pid);
  if (s.Step()) {
    return ReadPlayer(s);
  }
  if (!s.Ok()) {
    Failed(s);
  }
  return std::nullopt;
}

std::optional<DataService::Player> DataService::UpdatePlayer(uint32_t pid, int64_t lastOperateAt,
                                                             const std::string& data) {
  if (connection_ == nullptr) {
    return std::nullopt;
  }
  // One statement for the player's row, which comes back without its old record: the hot path
  // neither reads nor copies the record it replaces. (The row's Uid stays, so the commit leaves
  // the Uid index page alone.)
  Statement write = Cached(
      "UPDATE Player SET Data = ?, LastOperateAt = ? WHERE Id = "
      "(SELECT Id FROM Player WHERE Uid = ? LIMIT 1) RETURNING Id, Uid, ForbiddenLoginTimes, "
      "LastForbiddenLoginTime, ForbiddenLoginDuration, IsPid");
  write.Bind(data).Bind(lastOperateAt).Bind(pid);
  if (write.Step()) {
    Player row;
    row.Id = static_cast<int32_t>(write.Int(0));
    row.Uid = static_cast<uint32_t>(write.Int(1));
    row.Data = data;
    row.ForbiddenLoginTimes = static_cast<int32_t>(write.Int(2));
    row.LastForbiddenLoginTime = write.Int(3);
    row.ForbiddenLoginDuration = write.Int(4);
    row.LastOperateAt = lastOperateAt;
    row.IsPid = write.Int(5) != 0;
    if (!write.Run()) {
      Failed(write);
      return std::nullopt;
    }
    return row;
  }
  if (!write.Ok()) {
    Failed(write);
    return std::nullopt;
  }
  Player player;
  player.Uid = pid;
  player.Data = data;
  player.LastOperateAt = lastOperateAt;
  Statement insert = Cached(
      "INSERT INTO Player (Uid, Data, ForbiddenLoginTimes, LastForbiddenLoginTime, "
      "ForbiddenLoginDuration, LastOperateAt, IsPid) VALUES (?, ?, 0, 0, 0, ?, 1)");
  if (!insert.Bind(pid).Bind(data).Bind(lastOperateAt).Run()) {
    Failed(insert);
    return std::nullopt;
  }
  player.Id = static_cast<int32_t>(sqlite3_last_insert_rowid(connection_));
  return player;
}

std::optional<DataService::Player> DataService::UpdatePlayerWithOpLog(uint32_t pid,
                                                                      const std::string& data,
                                                                      OpLog& opLog) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN")) {
    return std::nullopt;
  }
  // An entry stored without its record would corrupt the next load: both or neither.
  std::optional<Player> player = UpdatePlayer(pid, opLog.Timestamp, data);
  if (!player) {
    Rollback();
    return std::nullopt;
  }
  opLog.Uid = pid;
  Statement insert = Cached(
      "INSERT INTO OpLog (Uid, SeqId, CfgVersion, MsgId, Timestamp, CheckSum, Data) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  insert.Bind(opLog.Uid).Bind(opLog.SeqId).Bind(opLog.CfgVersion).Bind(opLog.MsgId);
  insert.Bind(opLog.Timestamp).Bind(opLog.CheckSum).Bind(opLog.Data);
  if (!insert.Run()) {
    Rollback();
    Failed(insert);
    return std::nullopt;
  }
  int32_t rowId = static_cast<int32_t>(sqlite3_last_insert_rowid(connection_));
  if (!Exec("COMMIT")) {
    Rollback();
    return std::nullopt;
  }
  opLog.Id = rowId;
  return player;
}

std::optional<DataService::Player> DataService::UpdatePlayerAndClearOpLog(uint32_t pid,
                                                                          const std::string& data) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN")) {
    return std::nullopt;
  }
  std::optional<Player> player = UpdatePlayer(pid, 0, data);
  if (!player) {
    Rollback();
    return std::nullopt;
  }
  Statement erase(connection_, "DELETE FROM OpLog WHERE Uid = ?");
  if (!erase.Bind(pid).Run()) {
    Rollback();
    Failed(erase);
    return std::nullopt;
  }
  if (!Exec("COMMIT")) {
    Rollback();
    return std::nullopt;
  }
  return player;
}

int64_t DataService::ForbiddenLogin(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return 0;
  }
  Statement read(connection_,
                 "SELECT Id, Uid, ForbiddenLoginTimes, LastForbiddenLoginTime, "
                 "ForbiddenLoginDuration FROM Player WHERE Uid = ? LIMIT 1");
  read.Bind(pid);
  if (!read.Step()) {
    if (!read.Ok()) {
      Failed(read);
    }
    return 0;
  }
  int64_t times = read.Int(2);
  int64_t duration = times == 0 ? 300 : times == 1 ? 3600 : (times - 1) * 86400;
  Statement write(connection_,
                  "UPDATE Player SET LastForbiddenLoginTime = ?, ForbiddenLoginTimes = ?, "
                  "ForbiddenLoginDuration = ? WHERE Uid = ?");
  write.Bind(ServerTime::GetServerTime(false) / 1000).Bind(times + 1).Bind(duration).Bind(pid);
  if (!write.Run()) {
    Failed(write);
    return 0;
  }
  return duration;
}

void DataService::UnForbiddenLogin(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return;
  }
  Statement s(connection_, "UPDATE Player SET ForbiddenLoginDuration = 0 WHERE Uid = ?");
  if (!s.Bind(pid).Run()) {
    Failed(s);
  }
}

int64_t DataService::GetUserForbiddenLoginLeftTime(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return 0;
  }
  Statement read(connection_,
                 "SELECT LastForbiddenLoginTime, ForbiddenLoginDuration FROM Player WHERE Uid = ? "
                 "LIMIT 1");
  read.Bind(pid);
  if (!read.Step()) {
    if (!read.Ok()) {
      Failed(read);
    }
    return 0;
  }
  int64_t start = read.Int(0);
  if (start == 0) {
    return 0;
  }
  // While no server time is known (-1), -1 / 1000 is 0.
  int64_t left = start + read.Int(1) - ServerTime::GetServerTime(false) / 1000;
  return left > 0 ? left : 0;
}

void DataService::Clear(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN")) {
    return;
  }
  for (const char* sql : {"DELETE FROM Player WHERE Uid = ?", "DELETE FROM OpLog WHERE Uid = ?"}) {
    Statement s(connection_, sql);
    if (!s.Bind(pid).Run()) {
      Rollback();
      Failed(s);
      return;
    }
  }
  if (!Exec("COMMIT")) {
    Rollback();
  }
}

namespace {

struct QueryFailure {
  int rc = SQLITE_OK;
  std::string message;
};

std::vector<DataService::OpLog> Query(sqlite3* db, const std::string& where,
                                      std::initializer_list<int64_t> values,
                                      QueryFailure& failure) {
  std::vector<DataService::OpLog> logs;
  Statement s(db, (std::string(kOpLogColumns) + where).c_str());
  for (int64_t value : values) {
    s.Bind(value);
  }
  while (s.Step()) {
    logs.push_back(ReadOpLog(s));
  }
  if (!s.Ok()) {
    failure = {s.Rc(), s.Message()};
  }
  return logs;
}

}  // namespace

std::vector<DataService::OpLog> DataService::GetOpLogAfter(uint32_t pid, uint32_t seqId) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return {};
  }
  QueryFailure failure;
  std::vector<OpLog> logs;
  if (seqId > kLast) {
    logs = Query(connection_, "WHERE Uid = ? AND SeqId > ? ORDER BY SeqId", {pid, seqId}, failure);
    if (failure.rc == SQLITE_OK) {
      auto wrapped =
          Query(connection_, "WHERE Uid = ? AND SeqId < ? ORDER BY SeqId", {pid, kFirst}, failure);
      logs.insert(logs.end(), wrapped.begin(), wrapped.end());
    }
  } else if (seqId >= kFirst) {
    logs = Query(connection_, "WHERE Uid = ? AND SeqId > ? ORDER BY SeqId", {pid, seqId}, failure);
  } else {
    logs = Query(connection_, "WHERE Uid = ? AND SeqId > ? AND SeqId <= ? ORDER BY SeqId",
                 {pid, seqId, kLast}, failure);
  }
  if (failure.rc != SQLITE_OK) {
    Failed(failure.rc, failure.message);
    return {};
  }
  return logs;
}

std::vector<DataService::OpLog> DataService::GetAllOpLog(uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return {};
  }
  Statement top(connection_, "SELECT MAX(SeqId), COUNT(*) FROM OpLog WHERE Uid = ?");
  top.Bind(pid);
  if (!top.Step()) {
    Failed(top);
    return {};
  }
  if (top.Int(1) == 0) {
    return {};
  }
  QueryFailure failure;
  std::vector<OpLog> logs;
  if (top.Int(0) == 0xFFFFFFFF) {
    logs = Query(connection_, "WHERE Uid = ? AND SeqId > ? ORDER BY SeqId", {pid, kLast}, failure);
    if (failure.rc == SQLITE_OK) {
      auto wrapped =
          Query(connection_, "WHERE Uid = ? AND SeqId < ? ORDER BY SeqId", {pid, kFirst}, failure);
      logs.insert(logs.end(), wrapped.begin(), wrapped.end());
    }
  } else {
    logs = Query(connection_, "WHERE Uid = ? ORDER BY SeqId", {pid}, failure);
  }
  if (failure.rc != SQLITE_OK) {
    Failed(failure.rc, failure.message);
    return {};
  }
  return logs;
}

void DataService::DeleteOpLog(uint32_t pid, uint32_t seqId) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return;
  }
  const char* sql = nullptr;
  std::vector<int64_t> values;
  if (seqId < kFirst) {
    sql = "DELETE FROM OpLog WHERE Uid = ? AND (SeqId <= ? OR SeqId > ?)";
    values = {pid, seqId, kLast};
  } else if (seqId <= kLast) {
    sql = "DELETE FROM OpLog WHERE Uid = ? AND SeqId <= ?";
    values = {pid, seqId};
  } else {
    sql = "DELETE FROM OpLog WHERE Uid = ? AND SeqId >= ? AND SeqId <= ?";
    values = {pid, kFirst, seqId};
  }
  Statement s(connection_, sql);
  for (int64_t value : values) {
    s.Bind(value);
  }
  if (!s.Run()) {
    Failed(s);
  }
}

void DataService::AddHandledNotify(uint32_t pid, int32_t type, int64_t notifyId) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return;
  }
  Statement s(connection_, "INSERT INTO HandledNotify (Uid, Type, NotifyId) VALUES (?, ?, ?)");
  if (!s.Bind(pid).Bind(type).Bind(notifyId).Run()) {
    Failed(s);  // a notice recorded before violates uid_typ_id
  }
}

bool DataService::IsNotifyHandled(uint32_t pid, int32_t type, int64_t notifyId) {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr) {
    return false;
  }
  Statement s(connection_,
              "SELECT 1 FROM HandledNotify WHERE Uid = ? AND Type = ? AND NotifyId = ? LIMIT 1");
  s.Bind(pid).Bind(type).Bind(notifyId);
  if (s.Step()) {
    return true;
  }
  if (!s.Ok()) {
    Failed(s);
  }
  return false;
}

void DataService::UpdateUserId(uint32_t oldId, uint32_t newId) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN")) {
    return;
  }
  std::optional<Player> row = GetPlayer(oldId);
  if (connection_ == nullptr) {
    return;
  }
  if (!row || row->IsPid) {
    Exec("COMMIT");
    return;
  }
  for (const char* sql : {"UPDATE DeviceIdHolder SET Uid = ? WHERE Uid = ?",
                          "UPDATE Player SET Uid = ?, IsPid = 1 WHERE Uid = ?",
                          "UPDATE OpLog SET Uid = ? WHERE Uid = ?",
                          "UPDATE HandledNotify SET Uid = ? WHERE Uid = ?"}) {
    Statement s(connection_, sql);
    if (!s.Bind(newId).Bind(oldId).Run()) {
      Rollback();
      Failed(s);
      return;
    }
  }
  if (!Exec("COMMIT")) {
    Rollback();
  }
}

}  // namespace backend
