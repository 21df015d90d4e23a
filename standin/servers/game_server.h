#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "standin/servers/http_message.h"
#include "standin/servers/http_server.h"
#include "standin/servers/player_locks.h"

namespace protocol {
class SyncOpLogBatchReq;
}

namespace standin {

class GameRulesPool;
class GameStore;

// The stand-in game server on https://127.0.0.1:port/ with a certificate it makes at start
// (ca.pem in the data folder is what a client trusts). Every POST carries one encoded
// SyncOpLogBatchReq from a player the services side signed in ("Uid" and "Authorization" are
// checked before the body is read): the login call (one entry with message id 1) is answered
// with the player's record, an upload with what the server accepted after replaying each
// operation, in sequence, through the same rules. Players are served in parallel, each player's
// batches one at a time. Start and Stop from one thread.
class GameServer {
 public:
  // The player id of an account whose token the services side issued; nothing otherwise.
  using Authenticator =
      std::function<std::optional<uint32_t>(uint32_t uid, const std::string& token)>;

  static constexpr int32_t kCheckSumMismatch = 10004;
  // The allowance when the scripts' configuration names none.
  static constexpr int64_t kDefaultClockAllowanceMs = 10'000;

  struct Options {
    std::filesystem::path dataDir;
    std::filesystem::path rulesDir;  // the rule scripts, "<module>.lua"
    int port = 0;                    // 0: any free port
    size_t maxRequestBytes = 1u << 20;
    HttpLimits http;  // its body limit is maxRequestBytes
    Authenticator authenticate;
    std::function<int64_t()> clock;  // server ms since 1970; the system clock when empty
    // How far ahead of the server's clock an operation may be dated (the client's clock follows
    // the server's, so only drift needs room); empty: the scripts' own `opTimeAllowance`, so the
    // rules' daily limits and the server's check agree.
    std::optional<int64_t> clockAllowanceMs;
    // The replay time of one batch: the operations after it wait for the client's next batch
    // (the answer accepts the ones before).
    std::chrono::milliseconds batchBudget{2000};
  };

  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  bool Start(const Options& options, std::string* error);
  void Stop();
  int Port() const { return port_; }
  std::string BaseUrl() const;  // "https://127.0.0.1:PORT"
  std::filesystem::path CaFile() const { return caFile_; }
  int64_t ClockAllowanceMs() const { return clockAllowanceMs_; }
  GameStore& Store() { return *store_; }
  // Sees every authenticated request before it is handled, one at a time (tests).
  void SetObserver(std::function<void(const HttpRequest& req)> observer);

 private:
  std::optional<uint32_t> Authenticate(const HttpRequest& req) const;
  void Handle(const HttpRequest& req, HttpResponse& res);
  void Login(uint32_t pid, const std::string& data, HttpResponse& res);
  void Upload(uint32_t pid, const protocol::SyncOpLogBatchReq& batch, HttpResponse& res);
  int64_t Now() const;

  Options options_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<GameRulesPool> rules_;
  PlayerLocks players_;
  std::unique_ptr<HttpServer> http_;
  std::mutex observerMutex_;
  std::function<void(const HttpRequest& req)> observer_;  // guarded by observerMutex_
  std::filesystem::path caFile_;
  int port_ = 0;
  int64_t clockAllowanceMs_ = kDefaultClockAllowanceMs;
};

}  // namespace standin
