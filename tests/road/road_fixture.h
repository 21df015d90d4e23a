#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/api/api.h"
#include "backend/api/async_executor.h"
#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/api/user_data.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"
#include "backend/log/logger.h"
#include "backend/luasup/lua_env_manager.h"
#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/core/http_client.h"
#include "platform/core/preferences.h"
#include "platform/core/task.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/senders/gs.h"
#include "standin/servers/game_server.h"
#include "standin/servers/game_store.h"
#include "standin/servers/servers_app.h"
#include "standin/servers/services_store.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/rule_scripts.h"
#include "tests/support/temp_dir.h"

namespace road_test {

using backend::DataService;
using OpLog = DataService::OpLog;

// A client data folder with the stand-in rules, a running frame loop, the back end's shared
// state put back, and the stand-in servers on demand.
class RoadFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kUid = 7;
  static constexpr uint32_t kPid = 4242;

  void SetUp() override {
    platform::Files::SetPersistentDataPath(client_.path());
    platform::Preferences::ResetShared();
    backend::ServerTime::ResetForTest();
    deviceMs_.store(1'800'000'000'000);
    backend::ServerTime::SetDeviceClock([this] { return deviceMs_.load(); });
    backend::ForegroundHandler::ClearQueue();
    backend::OpLogManager::SetPauses(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
    // The application's own clock always returns 0; time in the frame loop comes from the step
    // passed to RunFrame.
    app_ = std::make_unique<platform::Application>([] { return int64_t{0}; });
    backend::ForegroundHandler::Attach();
    // Reported errors are collected under the lock so that a test can count them by code
    // afterwards.
    backend::ForegroundHandler::RegisterDefaultHandler(
        [this](int32_t code, const std::string& msg) {
          std::lock_guard lock(mutex_);
          errors_.emplace_back(code, msg);
        });
    backend::Consts::InitUser(kUid, kPid, "token-of-test", "debug");
    backend::Consts::InitHostPort("");
    InstallRules();
  }

  // The back end stops first, while the frame loop, the servers and the store still exist, because
  // stopping can still complete waiting requests. The handlers and clocks that capture this
  // fixture are then replaced, since the static classes outlive it and would call into a destroyed
  // object.
  void TearDown() override {
    backend::LogicInitor::Destroy();
    backend::OpLogManager::SetOnOpLogNumChanged(nullptr);
    backend::Api::SetRecover(nullptr);
    app_.reset();
    servers_.Stop();
    DataService::DB().Close();
    backend::ForegroundHandler::ClearQueue();
    backend::ForegroundHandler::RegisterDefaultHandler(
        backend::ForegroundHandler::BuiltInDefaultHandler);
    platform::HttpClient::SetExtraCaFile({});
    backend::ServerTime::SetDeviceClock(nullptr);
    backend::ServerTime::ResetForTest();
    platform::Preferences::ResetShared();
  }

  void InstallRules() { testing_support::InstallRuleScripts(client_.path() / "lua"); }

  // The stand-in servers with a signed-in guest as the client's identity.
  void StartServers() {
    standin::ServersApp::Options options;
    options.dataDir = server_.path();
    // Port 0 lets the system pick a free port; the base URL read below carries the real one.
    options.port = 0;
    options.clock = [this] { return deviceMs_.load(); };  // the server dates by the test's clock
    std::string error;
    ASSERT_TRUE(servers_.Start(options, &error)) << error;
    std::optional<standin::Account> guest = servers_.Store().CreateGuest("device-of-test");
    ASSERT_TRUE(guest.has_value());
    const standin::Account& account = *guest;
    // These members replace the fixed ids, so that checks using pid_ look at the guest's rows.
    uid_ = account.userId;
    pid_ = account.playerId;
    token_ = servers_.Store().IssueToken(account.userId);
    backend::Consts::InitUser(uid_, pid_, token_, "debug");
    backend::Consts::InitHostPort(servers_.Game().BaseUrl());
    platform::HttpClient::SetExtraCaFile(servers_.Game().CaFile());
  }

  void StartBackend() {
    ASSERT_TRUE(backend::LogicInitor::Init());
    // Sets the server time to the device clock's, so both agree at the start and tests can compare
    // stored times exactly.
    backend::ServerTime::SetServerTime(deviceMs_.load());
  }

  // Loads a record into the rules and the store as the player load would leave it.
  void LoadLocal(const protocol::Player& player) {
    // The rules, the counter and the store must agree. A record without a sequence id sets the
    // counter to 0, so the first request stored after it gets id 1.
    backend::LuaEnvManager::deserializePlayerData(player);
    backend::Consts::SetSeqId(player.seq_id());
    DataService::DB().UpdatePlayerAndClearOpLog(backend::Consts::Pid(), player.SerializeAsString());
  }

  static protocol::Player PlayerWithTree() {
    protocol::Player player;
    player.set_gold(100);
    // Indexing the map creates the tree under key 1, the type that the harvest tests ask for. Its
    // mature time of 0 lies far before the test's clock, so there is fruit to harvest at once.
    protocol::PlantingTree& tree = (*player.mutable_planting_trees())[1];
    tree.set_type(1);
    tree.set_level(1);
    tree.set_last_fruit_mature_time(0);
    return player;
  }

  // Each frame counts as 10 ms however long it really takes, so 100 frames make one second for the
  // frame loop.
  void Frame() { app_->RunFrame(0.01); }

  // Runs frames until done holds; false after the real-time limit.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the limit, so one that already holds returns true without
    // running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      Frame();
      // The short sleep leaves the worker threads time to finish what the next frame will deliver.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }

  // Sends an Echo and runs frames until its callback; returns the result code.
  int32_t Echo(const std::string& text) {
    std::optional<int32_t> code;
    protocol::EchoReq req;
    req.set_msg(text);
    protocol::Gs::Echo(
        req, [&code](backend::CommonResp<protocol::EchoResp> resp) { code = resp.Error.Code; });
    EXPECT_TRUE(RunUntil([&] { return code.has_value(); }));
    // -100 means that no callback came in time; the tests expect no such code from the gateway.
    return code.value_or(-100);
  }

  std::vector<std::pair<int32_t, std::string>> Errors() {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can go through it after the lock is released.
    return errors_;
  }
  int CountErrors(int32_t code) {
    int count = 0;
    for (const auto& [c, msg] : Errors()) {
      count += c == code ? 1 : 0;
    }
    return count;
  }

  static std::vector<uint32_t> QueuedSeqIds() {
    std::vector<uint32_t> ids;
    for (const OpLog& entry : backend::OpLogManager::Snapshot()) {
      ids.push_back(entry.SeqId);
    }
    return ids;
  }

  // Members are destroyed in reverse order, so the two folders outlast the servers and the
  // application declared after them.
  testing_support::TempDir client_;
  testing_support::TempDir server_;
  platform_test::LogCapture log_;
  std::unique_ptr<platform::Application> app_;
  standin::ServersApp servers_;
  std::atomic<int64_t> deviceMs_{0};
  uint32_t uid_ = kUid;
  uint32_t pid_ = kPid;
  std::string token_;
  std::mutex mutex_;
  std::vector<std::pair<int32_t, std::string>> errors_;  // guarded by mutex_
};

}  // namespace road_test
