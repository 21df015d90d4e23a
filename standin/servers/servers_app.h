#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "standin/servers/http_server.h"
#include "standin/servers/services_store.h"

namespace standin {

class DownloadHost;
class GameServer;

// The stand-in servers of one run on loopback: the services server, the configuration host and
// the download host on http://127.0.0.1:port/, and the game server on https://127.0.0.1:port+1/
// (any free port when port is 0). Start and Stop from one thread.
class ServersApp {
 public:
  struct Options {
    std::filesystem::path dataDir;
    int port = 20001;  // 0: any free port (tests)
    size_t maxRequestBytes = 64 * 1024;
    size_t gameMaxRequestBytes = 1u << 20;  // an upload batch
    // The rule scripts the game server runs and the download host publishes; the source
    // tree's if empty.
    std::filesystem::path rulesDir;
    // The game server's clock, ms since 1970; the system clock when empty (tests that date
    // operations by a clock of their own give it here).
    std::function<int64_t()> clock;
    // What a connection may take of either port (the body limits are each server's own).
    HttpLimits http;
    // The replay time of one upload batch on the game server.
    std::chrono::milliseconds batchBudget{2000};
    // Passwords, codes and tokens of the services server, and what one peer address may ask of
    // it within an hour.
    ServicesLimits services;
    size_t codesPerPeer = 30;
    size_t guestsPerPeer = 30;
  };

  ServersApp();
  ~ServersApp();
  ServersApp(const ServersApp&) = delete;
  ServersApp& operator=(const ServersApp&) = delete;

  // Opens the state, binds and listens on threads of its own; false with *error set on failure.
  bool Start(const Options& options, std::string* error);
  void Stop();
  int Port() const { return port_; }
  std::string BaseUrl() const;
  ServicesStore& Store() { return *store_; }
  DownloadHost& Downloads() { return *downloads_; }
  GameServer& Game() { return *game_; }

 private:
  bool StartGame(const Options& options, std::string* error);

  std::unique_ptr<ServicesStore> store_;
  std::unique_ptr<DownloadHost> downloads_;
  std::unique_ptr<GameServer> game_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
};

}  // namespace standin
