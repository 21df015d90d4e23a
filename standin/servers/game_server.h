#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

class GameRules;
class GameStore;

// The stand-in game server on https://127.0.0.1:port/ with a certificate it makes at start
// (ca.pem in the data folder is what a client trusts). Every POST carries one encoded
// SyncOpLogBatchReq from a player the services side signed in: the login call (one entry with
// message id 1) is answered with the player's record, an upload with what the server accepted
// after replaying each operation, in sequence, through the same rules. Start and Stop from one
// thread.
class GameServer {
 public:
  // The player id of an account whose token the services side issued; nothing otherwise.
  using Authenticator =
      std::function<std::optional<uint32_t>(uint32_t uid, const std::string& token)>;

  static constexpr int32_t kCheckSumMismatch = 10004;
  static constexpr int64_t kClockAllowanceMs = 60'000;

  struct Options {
    std::filesystem::path dataDir;
    std::filesystem::path rulesDir;  // the rule scripts, "<module>.lua"
    int port = 0;                    // 0: any free port
    size_t maxRequestBytes = 1u << 20;
    Authenticator authenticate;
    std::function<int64_t()> clock;  // server ms since 1970; the system clock when empty
    // How far ahead of the server's clock an operation may be dated (the client's clock follows
    // the server's, so only drift needs room).
    int64_t clockAllowanceMs = kClockAllowanceMs;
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
  GameStore& Store() { return *store_; }
  // Sees every authenticated request before it is handled (tests).
  void SetObserver(std::function<void(const httplib::Request& req)> observer);

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  void Login(uint32_t pid, const std::string& data, httplib::Response& res);
  void Upload(uint32_t pid, const std::string& body, httplib::Response& res);
  int64_t Now() const;

  Options options_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<GameRules> rules_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::mutex mutex_;                                           // one exchange at a time
  std::function<void(const httplib::Request& req)> observer_;  // guarded by mutex_
  std::filesystem::path caFile_;
  int port_ = 0;
};

}  // namespace standin
