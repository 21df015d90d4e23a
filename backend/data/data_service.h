#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/api/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class Statement;

// The back end's local store: one SQLite file ("logic_data/qv.db" under the persistent data
// folder) with, per player, the last saved record, the operation-log entries not yet stored by
// the server, the device id and the notices already handled. Every operation runs under one
// store-wide lock, so another thread's statements never land inside an open transaction; any
// thread may call. Operations report database errors to the engine's error log and return their
// empty result; a corrupt file is closed, deleted and reported as error -11, and the store then
// has no connection (every operation returns its empty result) until the next Init.
//
// Files: qv.db in the write-ahead mode with full sync, so every action that returned is on disk
// after a power loss. While the store is open (and after a process that had it open was killed)
// qv.db-wal beside it holds committed transactions not yet copied into qv.db, and qv.db-shm its
// index; closing copies the log in and removes both. A copy of the store must take qv.db-wal
// with qv.db (or be made by SQLite itself), else it misses the latest actions. A qv.db left in
// the rollback mode, with qv.db-journal, is recovered and switched at Init.
class DataService {
 public:
  struct DeviceIdHolder {
    uint32_t Uid = 0;
    uint32_t DeviceId = 0;
  };
  struct Player {
    int32_t Id = 0;
    uint32_t Uid = 0;
    std::string Data;  // the encoded record
    int32_t ForbiddenLoginTimes = 0;
    int64_t LastForbiddenLoginTime = 0;  // server seconds; 0 = never banned
    int64_t ForbiddenLoginDuration = 0;  // seconds; 0 = lifted
    int64_t LastOperateAt = 0;           // server ms of the last operation; 0 after a server record
    bool IsPid = true;
  };
  struct OpLog {
    int32_t Id = 0;  // 0 until stored; -1 marks the sync thread's wake-up entry
    uint32_t Uid = 0;
    uint32_t SeqId = 0;
    uint32_t CfgVersion = 0;
    int32_t MsgId = 0;
    int64_t Timestamp = 0;  // server ms
    uint32_t CheckSum = 0;
    std::string Data;  // the encoded request
  };
  struct HandledNotify {
    int32_t Id = 0;
    uint32_t Uid = 0;
    int32_t Type = 0;
    int64_t NotifyId = 0;
  };

  static constexpr const char* DBName = "qv.db";

  // The one store. It installs itself as the source of Consts::DeviceId; the host opens it with
  // Init at every start of the back end.
  static DataService& DB();

  // Opens "<persistent folder>/logic_data/qv.db" when not open, then makes the tables. A file
  // that is not a database or is corrupt is deleted and made anew (error -11 is posted).
  Error Init();
  Error InitWithDirAndFileName(const std::filesystem::path& dataDirPath,
                               const std::string& databaseName);
  // The journal mode and the sync level of a new connection.
  Error Configure();
  Error CreateDb();
  void Close();
  bool IsOpen();
  std::filesystem::path FilePath();

  // Errors of these three are logged; the write returns its error, the reads 0.
  Error SetDeviceId(uint32_t pid, uint32_t deviceId);
  uint32_t GetDeviceId(uint32_t pid);
  int64_t GetLastOperateAt(uint32_t pid);

  // In one transaction: the player's record (opLog.Timestamp as its LastOperateAt) and the
  // entry (its Uid and Id set here). Any failure rolls both back and gives nothing.
  std::optional<Player> UpdatePlayerWithOpLog(uint32_t pid, const std::string& data, OpLog& opLog);
  // In one transaction: the server's record (LastOperateAt 0) and no entries left.
  std::optional<Player> UpdatePlayerAndClearOpLog(uint32_t pid, const std::string& data);
  std::optional<Player> GetPlayer(uint32_t pid);

  // Records a login ban at the current server time; returns its length (300 s, 3600 s, then
  // (k - 1) days for the k-th earlier ban), 0 when the player has no row.
  int64_t ForbiddenLogin(uint32_t pid);
  void UnForbiddenLogin(uint32_t pid);
  int64_t GetUserForbiddenLoginLeftTime(uint32_t pid);

  // Deletes the player's record and entries in one transaction.
  void Clear(uint32_t pid);
  // Entries after seqId, and all entries, in wrap-around sequence order.
  std::vector<OpLog> GetOpLogAfter(uint32_t pid, uint32_t seqId);
  std::vector<OpLog> GetAllOpLog(uint32_t pid);
  // Deletes the entries up to seqId in wrap-around order.
  void DeleteOpLog(uint32_t pid, uint32_t seqId);

  void AddHandledNotify(uint32_t pid, int32_t type, int64_t notifyId);
  bool IsNotifyHandled(uint32_t pid, int32_t type, int64_t notifyId);
  // Moves the rows of a record not keyed by player id to newId.
  void UpdateUserId(uint32_t oldId, uint32_t newId);

 private:
  DataService() = default;
  std::optional<Player> UpdatePlayer(uint32_t pid, int64_t lastOperateAt, const std::string& data);
  // Logs a failed call's error and applies the corruption rule; returns false.
  bool Failed(int resultCode, const std::string& message);
  bool Failed(const Statement& statement);
  void OnError(int resultCode);
  bool Exec(const char* sql);
  void Rollback();
  // The statement of the hot path's fixed text, prepared once per connection; sql must be a
  // literal, as the cache is keyed by its address.
  Statement Cached(const char* sql);

  std::recursive_mutex mutex_;
  sqlite3* connection_ = nullptr;                            // guarded by mutex_
  std::unordered_map<const char*, sqlite3_stmt*> prepared_;  // guarded by mutex_
  uint64_t generation_ = 0;                                  // counts the closes; guarded by mutex_
  std::filesystem::path filePath_;
};

// The name of a SQLite primary result code ("Corrupt" for 11).
std::string ResultCodeName(int resultCode);

}  // namespace backend
