#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/servers/sqlite_db.h"

namespace standin {

// One player as the game server keeps it.
struct GamePlayer {
  std::string record;          // the encoded Player
  uint32_t seqId = 0;          // the last operation accepted (and stored)
  uint32_t lastDeviceId = 0;   // the device that played last
  uint32_t devicesIssued = 0;  // device ids given out so far (ids run from 1)
};

// An accepted operation.
struct GameOp {
  uint32_t seqId = 0;
  int32_t msgId = 0;
  int64_t timestamp = 0;
  uint32_t checkSum = 0;
  std::string data;
};

// The game server's state in its own SQLite file ("game.db" in the data folder): each player's
// record and operation log, and the notices queued for them. Any thread; one call at a time.
class GameStore {
 public:
  static std::unique_ptr<GameStore> Open(const std::filesystem::path& dataDir, std::string* error);

  std::optional<GamePlayer> Player(uint32_t pid);
  // The player's row and the newly accepted operations, in one transaction.
  bool Commit(uint32_t pid, const GamePlayer& player, const std::vector<GameOp>& ops);
  std::vector<GameOp> Ops(uint32_t pid);

  void AddNotice(uint32_t pid, int32_t type, const std::string& data);
  // The player's queued notices, oldest first; they are handed out once.
  std::vector<std::pair<int32_t, std::string>> TakeNotices(uint32_t pid);

  // Statements the store has prepared so far.
  int64_t StatementsPrepared();

 private:
  explicit GameStore(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  std::mutex mutex_;
  std::unique_ptr<SqliteDb> db_;
};

}  // namespace standin
