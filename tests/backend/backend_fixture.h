#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/log/logger.h"
#include "backend/luasup/lua_env_manager.h"
#include "platform/core/files.h"
#include "platform/core/preferences.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/rule_scripts.h"
#include "tests/support/temp_dir.h"

namespace backend_test {

constexpr uint32_t kPid = 4242;

// A fresh persistent data folder per test, with the back end's process-wide state put back.
class BackendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Files::SetPersistentDataPath(dir_.path());
    platform::Preferences::ResetShared();
    backend::Consts::InitUser(7, kPid, "secret-token-1", "debug");
    backend::ServerTime::ResetForTest();
    backend::ServerTime::SetDeviceClock(nullptr);
    backend::ForegroundHandler::ClearQueue();
  }
  void TearDown() override {
    backend::LuaEnvManager::Destroy();
    backend::DataService::DB().Close();
    backend::ForegroundHandler::ClearQueue();
    backend::ForegroundHandler::RegisterDefaultHandler(
        backend::ForegroundHandler::BuiltInDefaultHandler);
    if (auto logger = backend::Logger::Current()) {
      logger->Dispose();
    }
    backend::ServerTime::SetDeviceClock(nullptr);
    platform::Preferences::ResetShared();
  }

  // Whether an error line holding fragment was logged.
  bool ErrorLogged(const std::string& fragment) const {
    for (const auto& message : log_.Messages()) {
      if (message.type == platform::LogType::Error &&
          message.text.find(fragment) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // Puts the stand-in rule scripts into the script folder as the update would.
  void InstallRules() { testing_support::InstallRuleScripts(dir_.path() / "lua"); }

  testing_support::TempDir dir_;
  platform_test::LogCapture log_;
};

}  // namespace backend_test
