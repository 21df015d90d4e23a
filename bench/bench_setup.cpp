#include "bench/bench_setup.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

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
#include "platform/core/preferences.h"
#include "protocol/player_db_data.pb.h"

namespace road_bench {
namespace {

std::atomic<int64_t> deviceMs{1'800'000'000'000};

// Between frames that found nothing to do. The timer slack is cut (once, for the main thread)
// so that the sleep is this short and not the kernel's 50 us default on top.
constexpr auto kIdleSleep = std::chrono::microseconds(20);

}  // namespace

ScratchFolder::ScratchFolder(const std::string& name, const std::filesystem::path& base) {
  std::string pattern = (base / (name + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder under " + base.string() + ": " +
                             std::strerror(errno));
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool SmokeRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      return true;
    }
  }
  return false;
}

Client::Client(const std::filesystem::path& base) : folder_("road-bench-client", base) {
  prctl(PR_SET_TIMERSLACK, 1UL);
  std::filesystem::create_directories(Folder() / "lua");
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(FARM_SOURCE_DIR) / "standin/rules")) {
    if (entry.path().extension() == ".lua") {
      std::filesystem::copy_file(entry.path(),
                                 Folder() / "lua" / (entry.path().stem().string() + ".lua.out"));
    }
  }
  platform::EngineLog::SetEnabled(false);
  platform::Files::SetPersistentDataPath(Folder());
  // The preference store follows the folder, and goes with it (below).
  platform::Preferences::ResetShared();
  // Each read of the clock moves it 1000 s on, so every harvest finds ripe fruit.
  backend::ServerTime::SetDeviceClock([] { return deviceMs.fetch_add(1'000'000); });
  app_ = std::make_unique<platform::Application>([] { return int64_t{0}; });
  backend::ForegroundHandler::Attach();
  backend::ForegroundHandler::RegisterDefaultHandler([](int32_t, const std::string&) {});
  backend::Consts::InitUser(7, 4242, "bench-token", "debug");
  if (!backend::LogicInitor::Init()) {
    throw std::runtime_error("the back end does not start");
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
      [this](backend::OpLogManager::OpLogNumChangeType, int32_t length) {
        {
          std::lock_guard lock(mutex_);
          queueLength_ = length;
        }
        queueEvent_.notify_all();
      });
  // The set-up's files go to disk now, not with the first measured commits.
  ::sync();
}

Client::~Client() {
  backend::OpLogManager::SetOnOpLogNumChanged({});
  backend::LogicInitor::Destroy();
  app_.reset();
  backend::DataService::DB().Close();
  platform::Preferences::ResetShared();
}

void Client::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    app_->RunFrame(0.001);
    if (done()) {
      return;
    }
    std::this_thread::sleep_for(kIdleSleep);
  }
}

bool Client::AwaitDrained(std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  return queueEvent_.wait_for(lock, limit, [this] { return queueLength_ == 0; });
}

}  // namespace road_bench
