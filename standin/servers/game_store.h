#pragma once

#include <condition_variable>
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
  int64_t lastTimestamp = 0;   // the time stamp of the last operation accepted (ms)
};

// An accepted operation.
struct GameOp {
  uint32_t seqId = 0;
  int32_t msgId = 0;
  int64_t timestamp = 0;
  uint32_t checkSum = 0;
  std::string data;
};

// What accepted operations did to the mail the server sent.
struct MailChanges {
  std::vector<int64_t> claimedMails;
  std::vector<int64_t> deletedMails;
  std::vector<uint64_t> claimedAdRewards;
};

// A mail the server sent.
struct SentMail {
  int64_t id = 0;
  std::string from;
  int64_t sentAt = 0;    // seconds since 1970
  std::string content;   // the mail's JSON content text (attachments, title, body)
  bool claimed = false;  // its attachments were claimed
  bool deleted = false;
};

// The game server's state in its own SQLite file ("game.db" in the data folder): each player's
// record and operation log, the notices queued for them, and the mail and ad rewards the server
// sent them. Any thread; one call at a time.
class GameStore {
 public:
  static std::unique_ptr<GameStore> Open(const std::filesystem::path& dataDir, std::string* error);

  std::optional<GamePlayer> Player(uint32_t pid);
  // The player's row, the newly accepted operations and what they did to the player's mail, in
  // one transaction, on disk when it returns true. Commits of players that arrive together are
  // written as one transaction with one flush.
  bool Commit(uint32_t pid, const GamePlayer& player, const std::vector<GameOp>& ops,
              const MailChanges& mail = {});
  std::vector<GameOp> Ops(uint32_t pid);

  void AddNotice(uint32_t pid, int32_t type, const std::string& data);

  // Sends the player a mail: recorded, and pushed with the player's next answer. id 0 takes the
  // next free id. The mail's id, or nullopt when the id is taken or the content is not a mail
  // (a JSON object whose "objects" are objects of integers).
  std::optional<int64_t> SendMail(uint32_t pid, int64_t id, const std::string& from,
                                  const std::string& content, int64_t sentAt);
  std::optional<SentMail> Mail(uint32_t pid, int64_t id);
  // Announces the reward of a watched ad (the ad task taskId); false when already announced.
  bool SendAdReward(uint32_t pid, uint64_t taskId);
  // Whether the reward was announced to the player and not yet claimed.
  bool AdRewardOpen(uint32_t pid, uint64_t taskId);

  // The notices for the player's next answer, in order: the queued ones (handed out once), then
  // the mails and ad rewards that this login has not pushed yet (each one is pushed again after
  // every login until it is claimed or deleted).
  std::vector<std::pair<int32_t, std::string>> TakeNotices(uint32_t pid);
  // At a login: the open mails and ad rewards go out again with the next answer.
  void PushOpenMailAgain(uint32_t pid);

  // Statements the store has prepared so far.
  int64_t StatementsPrepared();

 private:
  struct PendingCommit {
    uint32_t pid;
    const GamePlayer& player;
    const std::vector<GameOp>& ops;
    const MailChanges& mail;
    bool done = false;
    bool ok = false;
  };

  explicit GameStore(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  bool Write(const PendingCommit& commit);  // under mutex_, inside a transaction
  bool WriteGroup(const std::vector<PendingCommit*>& group);

  std::mutex mutex_;  // the connection
  std::unique_ptr<SqliteDb> db_;
  std::mutex queueMutex_;
  std::condition_variable written_;
  std::vector<PendingCommit*> queue_;  // guarded by queueMutex_
  bool writing_ = false;               // guarded by queueMutex_
};

}  // namespace standin
