#include "standin/servers/servers_app.h"

#include <httplib.h>

#include <chrono>

#include "standin/servers/download_host.h"
#include "standin/servers/game_server.h"
#include "standin/servers/game_store.h"
#include "standin/servers/services_server.h"
#include "standin/servers/services_store.h"

namespace standin {

ServersApp::ServersApp() = default;

ServersApp::~ServersApp() {
  Stop();
}

std::string ServersApp::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool ServersApp::Start(const Options& options, std::string* error) {
  std::error_code ignored;
  std::filesystem::create_directories(options.dataDir, ignored);
  store_ = ServicesStore::Open(options.dataDir, error);
  if (!store_) {
    return false;
  }
  downloads_ = std::make_unique<DownloadHost>();
  if (!downloads_->Publish(options.rulesDir.empty() ? FARM_RULES_DIR : options.rulesDir, error)) {
    return false;
  }
  http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(options.maxRequestBytes);
  http_->set_read_timeout(10, 0);
  http_->set_write_timeout(10, 0);
  http_->set_keep_alive_timeout(1);
  // Each answer goes out as it is written, not after the client's delayed acknowledgement.
  http_->set_tcp_nodelay(true);
  port_ = options.port == 0 ? http_->bind_to_any_port("127.0.0.1")
                            : (http_->bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port_ <= 0) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
    http_.reset();
    return false;
  }
  ServicesOptions services;
  services.gatewayPort = port_ + 1;
  services.webBase = BaseUrl();
  services.sendGift = [this](uint32_t playerId, const std::string& content) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return game_ && game_->Store().SendMail(playerId, 0, "gift", content, now).has_value();
  };
  RegisterServicesRoutes(*http_, *store_, services);
  RegisterConfigHostRoutes(*http_, options.dataDir.string());
  downloads_->Register(*http_);
  if (!StartGame(options, error)) {
    http_.reset();
    return false;
  }
  thread_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
  // Until the accept loop runs, a stop would not reach it: wait for it before answering.
  while (!http_->is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool ServersApp::StartGame(const Options& options, std::string* error) {
  GameServer::Options game;
  game.dataDir = options.dataDir;
  game.rulesDir =
      options.rulesDir.empty() ? std::filesystem::path(FARM_RULES_DIR) : options.rulesDir;
  game.port = options.port == 0 ? 0 : port_ + 1;
  game.clock = options.clock;
  game.authenticate = [store = store_.get()](uint32_t uid,
                                             const std::string& token) -> std::optional<uint32_t> {
    if (!store->CheckToken(uid, token)) {
      return std::nullopt;
    }
    std::optional<Account> account = store->FindAccount(uid);
    return account ? std::optional<uint32_t>(account->playerId) : std::nullopt;
  };
  game_ = std::make_unique<GameServer>();
  return game_->Start(game, error);
}

void ServersApp::Stop() {
  if (http_) {
    http_->stop();
  }
  if (thread_.joinable()) {
    thread_.join();
  }
  http_.reset();
  if (game_) {
    game_->Stop();
  }
}

}  // namespace standin
