#include "standin/servers/servers_app.h"

#include <chrono>

#include "standin/servers/download_host.h"
#include "standin/servers/game_server.h"
#include "standin/servers/game_store.h"
#include "standin/servers/services_reply.h"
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
  store_ = ServicesStore::Open(options.dataDir, error, options.services);
  if (!store_) {
    return false;
  }
  downloads_ = std::make_unique<DownloadHost>();
  if (!downloads_->Publish(options.rulesDir.empty() ? FARM_RULES_DIR : options.rulesDir, error)) {
    return false;
  }
  // The game server listens first: the services side names its port.
  if (!StartGame(options, error)) {
    return false;
  }
  HttpRouter router;
  ServicesOptions services;
  services.gatewayPort = game_->Port();
  services.codesPerPeer = options.codesPerPeer;
  services.guestsPerPeer = options.guestsPerPeer;
  services.sendGift = [this](uint32_t playerId, const std::string& content) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return game_->Store().SendMail(playerId, 0, "gift", content, now).has_value();
  };
  // Text that is not UTF-8 is the services API's parameter error; elsewhere a bad request.
  router.SetBadInput([](const HttpRequest& req, HttpResponse& res) {
    if (req.path.rfind("/api/", 0) == 0) {
      Reply(res, kParamError);
    } else {
      res.status = 400;
    }
  });
  HttpLimits limits = options.http;
  limits.maxBodyBytes = options.maxRequestBytes;
  http_ = std::make_unique<HttpServer>(limits);
  if (!http_->Listen(options.port, nullptr, error)) {
    http_.reset();
    game_->Stop();
    return false;
  }
  port_ = http_->Port();
  services.webBase = BaseUrl();
  RegisterServicesRoutes(router, *store_, services);
  RegisterConfigHostRoutes(router, options.dataDir.string());
  downloads_->Register(router);
  http_->Serve(std::move(router));
  return true;
}

bool ServersApp::StartGame(const Options& options, std::string* error) {
  GameServer::Options game;
  game.dataDir = options.dataDir;
  game.rulesDir =
      options.rulesDir.empty() ? std::filesystem::path(FARM_RULES_DIR) : options.rulesDir;
  game.port = options.port == 0 ? 0 : options.port + 1;
  game.clock = options.clock;
  game.http = options.http;
  game.batchBudget = options.batchBudget;
  game.maxRequestBytes = options.gameMaxRequestBytes;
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
    http_->Stop();
  }
  http_.reset();
  if (game_) {
    game_->Stop();
  }
}

}  // namespace standin
