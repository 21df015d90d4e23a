#include "standin/servers/game_store.h"

namespace standin {
namespace {

constexpr const char* kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "CREATE TABLE IF NOT EXISTS players (pid INTEGER PRIMARY KEY, record BLOB NOT NULL, "
    "seq_id INTEGER NOT NULL, last_device_id INTEGER NOT NULL, devices_issued INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS oplog (pid INTEGER NOT NULL, seq_id INTEGER NOT NULL, "
    "msg_id INTEGER NOT NULL, ts INTEGER NOT NULL, check_sum INTEGER NOT NULL, data BLOB, "
    "PRIMARY KEY (pid, seq_id))",
    "CREATE TABLE IF NOT EXISTS notices (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "pid INTEGER NOT NULL, type INTEGER NOT NULL, data BLOB)",
};

}  // namespace

std::unique_ptr<GameStore> GameStore::Open(const std::filesystem::path& dataDir,
                                           std::string* error) {
  auto db = SqliteDb::Open(dataDir / "game.db", error);
  if (!db) {
    return nullptr;
  }
  for (const char* statement : kSchema) {
    if (!db->Exec(statement)) {
      *error = db->LastError();
      return nullptr;
    }
  }
  return std::unique_ptr<GameStore>(new GameStore(std::move(db)));
}

std::optional<GamePlayer> GameStore::Player(uint32_t pid) {
  std::lock_guard lock(mutex_);
  auto rows =
      db_->Query("SELECT record, seq_id, last_device_id, devices_issued FROM players WHERE pid = ?",
                 {static_cast<int64_t>(pid)});
  if (!rows || rows->empty()) {
    return std::nullopt;
  }
  const DbRow& row = rows->front();
  GamePlayer player;
  player.record = AsText(row[0]);
  player.seqId = static_cast<uint32_t>(AsInt(row[1]));
  player.lastDeviceId = static_cast<uint32_t>(AsInt(row[2]));
  player.devicesIssued = static_cast<uint32_t>(AsInt(row[3]));
  return player;
}

bool GameStore::Commit(uint32_t pid, const GamePlayer& player, const std::vector<GameOp>& ops) {
  std::lock_guard lock(mutex_);
  if (!db_->Exec("BEGIN")) {
    return false;
  }
  bool ok = db_->Exec(
      "INSERT INTO players VALUES (?, ?, ?, ?, ?) ON CONFLICT (pid) DO UPDATE SET "
      "record = excluded.record, seq_id = excluded.seq_id, "
      "last_device_id = excluded.last_device_id, devices_issued = excluded.devices_issued",
      {static_cast<int64_t>(pid), player.record, static_cast<int64_t>(player.seqId),
       static_cast<int64_t>(player.lastDeviceId), static_cast<int64_t>(player.devicesIssued)});
  for (const GameOp& op : ops) {
    ok = ok && db_->Exec("INSERT OR REPLACE INTO oplog VALUES (?, ?, ?, ?, ?, ?)",
                         {static_cast<int64_t>(pid), static_cast<int64_t>(op.seqId),
                          static_cast<int64_t>(op.msgId), op.timestamp,
                          static_cast<int64_t>(op.checkSum), op.data});
  }
  if (!ok) {
    db_->Exec("ROLLBACK");
    return false;
  }
  return db_->Exec("COMMIT");
}

std::vector<GameOp> GameStore::Ops(uint32_t pid) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query(
      "SELECT seq_id, msg_id, ts, check_sum, data FROM oplog WHERE pid = ? ORDER BY rowid",
      {static_cast<int64_t>(pid)});
  std::vector<GameOp> ops;
  for (const DbRow& row : rows.value_or(std::vector<DbRow>{})) {
    ops.push_back({static_cast<uint32_t>(AsInt(row[0])), static_cast<int32_t>(AsInt(row[1])),
                   AsInt(row[2]), static_cast<uint32_t>(AsInt(row[3])), AsText(row[4])});
  }
  return ops;
}

void GameStore::AddNotice(uint32_t pid, int32_t type, const std::string& data) {
  std::lock_guard lock(mutex_);
  db_->Exec("INSERT INTO notices (pid, type, data) VALUES (?, ?, ?)",
            {static_cast<int64_t>(pid), static_cast<int64_t>(type), data});
}

std::vector<std::pair<int32_t, std::string>> GameStore::TakeNotices(uint32_t pid) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT id, type, data FROM notices WHERE pid = ? ORDER BY id",
                         {static_cast<int64_t>(pid)});
  std::vector<std::pair<int32_t, std::string>> notices;
  for (const DbRow& row : rows.value_or(std::vector<DbRow>{})) {
    notices.emplace_back(static_cast<int32_t>(AsInt(row[1])), AsText(row[2]));
  }
  db_->Exec("DELETE FROM notices WHERE pid = ?", {static_cast<int64_t>(pid)});
  return notices;
}

int64_t GameStore::StatementsPrepared() {
  std::lock_guard lock(mutex_);
  return db_->StatementsPrepared();
}

}  // namespace standin
