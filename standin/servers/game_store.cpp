/*
 * Keeps players, their operation logs, notices, mails and ad rewards in SQLite, on one connection
 * used under mutex_. Commit callers queue their changes under queueMutex_; one of them writes the
 * whole queue through WriteGroup and Write, and each returns when its own entry is done. Where
 * both mutexes are held, mutex_ is taken first, so Commit lets go of queueMutex_ before it calls
 * WriteGroup. A mail or ad reward is recorded, marked pushed by TakeNotices and marked claimed by
 * a later Commit; PushOpenMailAgain clears the pushed mark on those still open.
 */
#include "standin/servers/game_store.h"

#include "protocol/system.pb.h"
#include "standin/servers/game_mail.h"

namespace standin {
namespace {

constexpr int32_t kNoticeEmail = 0;
constexpr int32_t kNoticeAdsRewards = 6;

constexpr const char* kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "CREATE TABLE IF NOT EXISTS players (pid INTEGER PRIMARY KEY, record BLOB NOT NULL, "
    "seq_id INTEGER NOT NULL, last_device_id INTEGER NOT NULL, devices_issued INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS oplog (pid INTEGER NOT NULL, seq_id INTEGER NOT NULL, "
    "msg_id INTEGER NOT NULL, ts INTEGER NOT NULL, check_sum INTEGER NOT NULL, data BLOB, "
    "PRIMARY KEY (pid, seq_id))",
    "CREATE TABLE IF NOT EXISTS notices (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "pid INTEGER NOT NULL, type INTEGER NOT NULL, data BLOB)",
    // pushed: the mail went out since the player's last login.
    "CREATE TABLE IF NOT EXISTS mails (id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, "
    "sender TEXT NOT NULL, sent_at INTEGER NOT NULL, content TEXT NOT NULL, "
    "claimed INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0, "
    "pushed INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS mails_of_player ON mails (pid, id)",
    "CREATE TABLE IF NOT EXISTS ad_rewards (pid INTEGER NOT NULL, task_id INTEGER NOT NULL, "
    "claimed INTEGER NOT NULL DEFAULT 0, pushed INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (pid, task_id))",
};

// Ad task ids are unsigned 64-bit; SQLite keeps their bits in a signed integer.
int64_t TaskKey(uint64_t taskId) {
  // The largest id, 18446744073709551615, is stored as -1, and the cast back in TakeNotices
  // restores it. Lookups have to go through here too, or such ids would not match.
  return static_cast<int64_t>(taskId);
}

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
  // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a file whose players table
  // lacks this column gets it here; its rows start at 0.
  if (!db->AddColumnIfMissing("players", "last_ts", "INTEGER NOT NULL DEFAULT 0")) {
    *error = db->LastError();
    return nullptr;
  }
  return std::unique_ptr<GameStore>(new GameStore(std::move(db)));
}

std::optional<GamePlayer> GameStore::Player(uint32_t pid) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query(
      "SELECT record, seq_id, last_device_id, devices_issued, last_ts FROM players WHERE pid = ?",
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
  player.lastTimestamp = AsInt(row[4]);
  return player;
}

bool GameStore::Commit(uint32_t pid, const GamePlayer& player, const std::vector<GameOp>& ops,
                       const MailChanges& mail) {
  // The entry holds references to the caller's arguments and sits on this stack while queue_
  // points at it, so Commit must not return before done is set.
  PendingCommit mine{pid, player, ops, mail};
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&mine);
  // One caller at a time writes every commit queued so far; the others wait for theirs.
  while (!mine.done) {
    // Say A is writing when B and C queue: both wait, the first to wake takes both entries as the
    // next group, and the other finds its own done and leaves.
    if (writing_) {
      written_.wait(lock);
      continue;
    }
    writing_ = true;
    std::vector<PendingCommit*> group;
    group.swap(queue_);
    // Unlocked during the write, so that others can queue; what they add forms the next group.
    lock.unlock();
    const bool together = WriteGroup(group);
    lock.lock();
    writing_ = false;
    // When this is false, WriteGroup has set each result itself. The entries must not be touched
    // again then, as their owners may have returned.
    if (together) {
      for (PendingCommit* commit : group) {
        commit->ok = true;
        commit->done = true;
      }
    }
    // Every waiter has to look: waking a single one could hit a caller that is done and leaves,
    // with nobody left to write the rest.
    written_.notify_all();
  }
  return mine.ok;
}

bool GameStore::WriteGroup(const std::vector<PendingCommit*>& group) {
  std::lock_guard lock(mutex_);
  if (db_->Exec("BEGIN")) {
    bool ok = true;
    for (const PendingCommit* commit : group) {
      ok = ok && Write(*commit);
    }
    if (ok && db_->Exec("COMMIT")) {
      return true;
    }
    db_->Exec("ROLLBACK");
  }
  // Whatever failed fails alone: each commit on its own.
  for (PendingCommit* commit : group) {
    // Of three commits with one bad, the other two are written here and report true, and only the
    // bad one reports false.
    bool ok = db_->Exec("BEGIN");
    ok = ok && Write(*commit) && db_->Exec("COMMIT");
    if (!ok) {
      db_->Exec("ROLLBACK");
    }
    // done is set under queueMutex_, where Commit reads it. From then on the owner may return and
    // its entry be gone, so this is the last use of commit.
    std::lock_guard done(queueMutex_);
    commit->ok = ok;
    commit->done = true;
  }
  return false;
}

bool GameStore::Write(const PendingCommit& commit) {
  const DbValue key = static_cast<int64_t>(commit.pid);
  const GamePlayer& player = commit.player;
  bool ok = db_->Exec(
      "INSERT INTO players (pid, record, seq_id, last_device_id, devices_issued, last_ts) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (pid) DO UPDATE SET "
      "record = excluded.record, seq_id = excluded.seq_id, "
      "last_device_id = excluded.last_device_id, devices_issued = excluded.devices_issued, "
      "last_ts = excluded.last_ts",
      {key, player.record, static_cast<int64_t>(player.seqId),
       static_cast<int64_t>(player.lastDeviceId), static_cast<int64_t>(player.devicesIssued),
       player.lastTimestamp});
  for (const GameOp& op : commit.ops) {
    // The key is (pid, seq_id), so a number that comes round again after the wrap replaces the old
    // row, with a new rowid.
    ok = ok && db_->Exec("INSERT OR REPLACE INTO oplog VALUES (?, ?, ?, ?, ?, ?)",
                         {key, static_cast<int64_t>(op.seqId), static_cast<int64_t>(op.msgId),
                          op.timestamp, static_cast<int64_t>(op.checkSum), op.data});
  }
  for (int64_t id : commit.mail.claimedMails) {
    // An id that is not one of this player's mails matches no row, which is no error, so the
    // commit still goes through.
    ok = ok && db_->Exec("UPDATE mails SET claimed = 1 WHERE pid = ? AND id = ?", {key, id});
  }
  for (int64_t id : commit.mail.deletedMails) {
    ok = ok && db_->Exec("UPDATE mails SET deleted = 1 WHERE pid = ? AND id = ?", {key, id});
  }
  for (uint64_t task : commit.mail.claimedAdRewards) {
    ok = ok && db_->Exec("UPDATE ad_rewards SET claimed = 1 WHERE pid = ? AND task_id = ?",
                         {key, TaskKey(task)});
  }
  return ok;
}

std::vector<GameOp> GameStore::Ops(uint32_t pid) {
  std::lock_guard lock(mutex_);
  // rowid follows the order of acceptance; sorting by seq_id would put 0 before 0xFFFFFFFF after a
  // wrap.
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

std::optional<int64_t> GameStore::SendMail(uint32_t pid, int64_t id, const std::string& from,
                                           const std::string& content, int64_t sentAt) {
  if (id < 0 || !MailObjects(content)) {
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  // A NULL id takes the next free one.
  const DbValue key = id == 0 ? DbValue(nullptr) : DbValue(id);
  // The id alone is the key, so one used by another player's mail is taken as well, and the insert
  // fails.
  if (!db_->Exec("INSERT INTO mails (id, pid, sender, sent_at, content) VALUES (?, ?, ?, ?, ?)",
                 {key, static_cast<int64_t>(pid), from, sentAt, content})) {
    return std::nullopt;
  }
  return db_->LastInsertId();
}

std::optional<SentMail> GameStore::Mail(uint32_t pid, int64_t id) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query(
      "SELECT id, sender, sent_at, content, claimed, deleted FROM mails WHERE pid = ? AND id = ?",
      {static_cast<int64_t>(pid), id});
  if (!rows || rows->empty()) {
    return std::nullopt;
  }
  const DbRow& row = rows->front();
  return SentMail{AsInt(row[0]),  AsText(row[1]),     AsInt(row[2]),
                  AsText(row[3]), AsInt(row[4]) != 0, AsInt(row[5]) != 0};
}

bool GameStore::SendAdReward(uint32_t pid, uint64_t taskId) {
  std::lock_guard lock(mutex_);
  // A claimed reward keeps its row, so the primary key also turns away a second announcement after
  // the claim.
  return db_->Exec("INSERT INTO ad_rewards (pid, task_id) VALUES (?, ?)",
                   {static_cast<int64_t>(pid), TaskKey(taskId)});
}

bool GameStore::AdRewardOpen(uint32_t pid, uint64_t taskId) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT 1 FROM ad_rewards WHERE pid = ? AND task_id = ? AND claimed = 0",
                         {static_cast<int64_t>(pid), TaskKey(taskId)});
  return rows && !rows->empty();
}

std::vector<std::pair<int32_t, std::string>> GameStore::TakeNotices(uint32_t pid) {
  std::lock_guard lock(mutex_);
  const DbValue key = static_cast<int64_t>(pid);
  std::vector<std::pair<int32_t, std::string>> notices;
  // Most answers carry nothing: those need no write.
  auto pending = db_->Query(
      "SELECT EXISTS (SELECT 1 FROM notices WHERE pid = ?1) OR EXISTS (SELECT 1 FROM mails "
      "WHERE pid = ?1 AND claimed = 0 AND deleted = 0 AND pushed = 0) OR EXISTS (SELECT 1 FROM "
      "ad_rewards WHERE pid = ?1 AND claimed = 0 AND pushed = 0)",
      {key});
  // The query gives exactly one row with 0 or 1, so the first cell can be read directly.
  if (!pending || AsInt((*pending)[0][0]) == 0) {
    return notices;
  }
  // Another process (the command line) may queue meanwhile: what is read is what is marked.
  if (!db_->Exec("BEGIN IMMEDIATE")) {
    return notices;
  }
  auto rows = db_->Query("SELECT type, data FROM notices WHERE pid = ? ORDER BY id", {key});
  for (const DbRow& row : rows.value_or(std::vector<DbRow>{})) {
    notices.emplace_back(static_cast<int32_t>(AsInt(row[0])), AsText(row[1]));
  }
  auto mails = db_->Query(
      "SELECT id, sender, sent_at, content FROM mails WHERE pid = ? AND claimed = 0 AND "
      "deleted = 0 AND pushed = 0 ORDER BY id",
      {key});
  for (const DbRow& row : mails.value_or(std::vector<DbRow>{})) {
    protocol::Email email;
    email.set_id(AsInt(row[0]));
    email.set_from(AsText(row[1]));
    email.set_to(pid);
    email.set_send_timestamp(AsInt(row[2]));
    email.set_content(AsText(row[3]));
    notices.emplace_back(kNoticeEmail, email.SerializeAsString());
  }
  auto rewards = db_->Query(
      "SELECT task_id FROM ad_rewards WHERE pid = ? AND claimed = 0 AND pushed = 0 "
      "ORDER BY rowid",
      {key});
  for (const DbRow& row : rewards.value_or(std::vector<DbRow>{})) {
    protocol::AdsRewardInfo reward;
    reward.set_task_id(static_cast<uint64_t>(AsInt(row[0])));
    notices.emplace_back(kNoticeAdsRewards, reward.SerializeAsString());
  }
  // The marking statements name only the player, not the rows read, so they rely on that write
  // lock. The UPDATEs also mark claimed rows, which the reads leave out anyway.
  const bool taken =
      db_->Exec("DELETE FROM notices WHERE pid = ?", {key}) &&
      db_->Exec("UPDATE mails SET pushed = 1 WHERE pid = ? AND pushed = 0", {key}) &&
      db_->Exec("UPDATE ad_rewards SET pushed = 1 WHERE pid = ? AND pushed = 0", {key}) &&
      db_->Exec("COMMIT");
  if (!taken) {
    db_->Exec("ROLLBACK");
    notices.clear();  // they stay queued for the next answer
  }
  return notices;
}

void GameStore::PushOpenMailAgain(uint32_t pid) {
  std::lock_guard lock(mutex_);
  const DbValue key = static_cast<int64_t>(pid);
  // A mail pushed but still open goes from pushed 1 back to 0; a claimed or deleted one keeps its
  // mark and is not sent again.
  db_->Exec("UPDATE mails SET pushed = 0 WHERE pid = ? AND claimed = 0 AND deleted = 0", {key});
  db_->Exec("UPDATE ad_rewards SET pushed = 0 WHERE pid = ? AND claimed = 0", {key});
}

int64_t GameStore::StatementsPrepared() {
  std::lock_guard lock(mutex_);
  return db_->StatementsPrepared();
}

}  // namespace standin
