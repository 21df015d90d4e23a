#include "bench/bench_setup.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>

#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"
#include "backend/luasup/lua_env_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "protocol/player_db_data.pb.h"

namespace road_bench {
namespace {

std::atomic<int64_t> deviceMs{1'800'000'000'000};

}  // namespace

Client::Client(const std::filesystem::path& base) {
  folder_ = base / ("road-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_ / "lua");
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(FARM_SOURCE_DIR) / "standin/rules")) {
    if (entry.path().extension() == ".lua") {
      std::filesystem::copy_file(entry.path(),
                                 folder_ / "lua" / (entry.path().stem().string() + ".lua.out"));
    }
  }
  platform::EngineLog::SetEnabled(false);
  platform::Files::SetPersistentDataPath(folder_);
  // Each read of the clock moves it 1000 s on, so every harvest finds ripe fruit.
  backend::ServerTime::SetDeviceClock([] { return deviceMs.fetch_add(1'000'000); });
  app_ = std::make_unique<platform::Application>([] { return int64_t{0}; });
  backend::ForegroundHandler::Attach();
  backend::ForegroundHandler::RegisterDefaultHandler([](int32_t, const std::string&) {});
  backend::Consts::InitUser(7, 4242, "bench-token", "debug");
  if (!backend::LogicInitor::Init()) {
    std::abort();
  }
  backend::ServerTime::SetServerTime(deviceMs.load());
  protocol::Player player;
  for (int type = 1; type <= 6; ++type) {
    protocol::PlantingTree& tree = (*player.mutable_planting_trees())[type];
    tree.set_type(type);
    tree.set_level(1);
  }
  backend::LuaEnvManager::deserializePlayerData(player);
  backend::DataService::DB().UpdatePlayerAndClearOpLog(backend::Consts::Pid(),
                                                       player.SerializeAsString());
  backend::OpLogManager::SetOnOpLogNumChanged(
      [this](backend::OpLogManager::OpLogNumChangeType type, int32_t) {
        if (type == backend::OpLogManager::OpLogNumChangeType::Add) {
          std::lock_guard lock(mutex_);
          ++queued_;
          queuedEvent_.notify_one();
        }
      });
  // The set-up's files go to disk now, not with the first measured commits.
  ::sync();
}

Client::~Client() {
  backend::OpLogManager::SetOnOpLogNumChanged({});
  backend::LogicInitor::Destroy();
  app_.reset();
  backend::DataService::DB().Close();
  std::filesystem::remove_all(folder_);
}

void Client::RunUntil(const std::function<bool()>& done) {
  while (!done()) {
    app_->RunFrame(0.001);
  }
}

void Client::AwaitQueued() {
  ++awaited_;
  std::unique_lock lock(mutex_);
  queuedEvent_.wait_for(lock, std::chrono::seconds(1), [this] { return queued_ >= awaited_; });
  awaited_ = queued_;
}

}  // namespace road_bench
