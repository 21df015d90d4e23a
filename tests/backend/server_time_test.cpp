#include "backend/api/server_time.h"

#include <fstream>

#include "tests/backend/backend_fixture.h"

namespace backend_test {
namespace {

using backend::ServerTime;

class ServerTimeTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    ServerTime::SetDeviceClock([this] { return deviceMs_; });
  }
  void UseUptime() {
    ServerTime::SetUptimeProvider([this] { return uptime_; });
  }

  int64_t deviceMs_ = 1'700'000'000'000;
  int64_t uptime_ = 1000;
};

TEST_F(ServerTimeTest, UnknownUntilTheServerSpeaks) {
  EXPECT_EQ(ServerTime::GetServerTime(false), -1);
  EXPECT_EQ(ServerTime::GetServerTime(true), -1);
}

TEST_F(ServerTimeTest, TheServerTimeAdvancesWithTheDeviceClock) {
  UseUptime();
  ServerTime::SetServerTime(5'000'000);
  deviceMs_ += 2500;
  EXPECT_EQ(ServerTime::GetServerTime(), 5'002'500);
  EXPECT_EQ(ServerTime::lastOpTime(), 5'000'000);
}

TEST_F(ServerTimeTest, TheEstimateSurvivesARestart) {
  UseUptime();
  ServerTime::SetServerTime(9'000'000);
  platform::Preferences::ResetShared();
  ServerTime::ResetForTest();
  deviceMs_ += 60'000;
  UseUptime();
  EXPECT_EQ(ServerTime::GetServerTime(), 9'060'000);
  EXPECT_EQ(ServerTime::lastOpTime(), 9'060'000);
}

TEST_F(ServerTimeTest, TheClockCheckHasAToleranceOfTheThreshold) {
  UseUptime();
  ServerTime::SetServerTime(1);  // boot moment = device seconds - 1000
  const int64_t deviceSeconds = deviceMs_ / 1000;
  struct Case {
    int64_t bootShift;
    bool changed;
  };
  for (const Case& c : {Case{0, false}, Case{5, false}, Case{-5, false}, Case{6, true}}) {
    ServerTime::SetServerTime(1);
    uptime_ = 1000 - c.bootShift;
    EXPECT_EQ(ServerTime::IsTimeChanged(deviceSeconds), c.changed) << c.bootShift;
    uptime_ = 1000;
  }
  // The new boot moment replaces the old one in memory.
  ServerTime::SetServerTime(1);
  uptime_ = 1000 - 60;
  EXPECT_TRUE(ServerTime::IsTimeChanged(deviceSeconds));
  EXPECT_FALSE(ServerTime::IsTimeChanged(deviceSeconds));
  // A moved wall clock counts as much as a restart of the device.
  deviceMs_ += 3'600'000;
  EXPECT_TRUE(ServerTime::IsTimeChanged());
}

TEST_F(ServerTimeTest, AChangeIsLoggedAsAWarning) {
  UseUptime();
  ServerTime::SetServerTime(1);
  auto logger = backend::Logger::GetLogger();
  uptime_ = 900;
  EXPECT_TRUE(ServerTime::IsTimeChanged(0));
  std::string text = logger->GetUploadData();
  EXPECT_NE(text.find("[Warn] 客户端时间检查未通过"), std::string::npos);
  EXPECT_NE(text.find("[DEBUG] 客户端时间检查未通过"), std::string::npos);
}

TEST_F(ServerTimeTest, TheThresholdComesFromTheConfigurationWithoutItsFraction) {
  std::filesystem::create_directories(dir_.path() / "lua");
  std::ofstream(dir_.path() / "lua" / "loader.lua.out") << "config = { uptimeThreshold = 2.9 }";
  backend::LuaEnvManager::Init();
  UseUptime();
  ServerTime::SetServerTime(1);
  const int64_t deviceSeconds = deviceMs_ / 1000;
  uptime_ = 998;
  EXPECT_FALSE(ServerTime::IsTimeChanged(deviceSeconds));
  uptime_ = 1000;
  ServerTime::SetServerTime(1);
  uptime_ = 997;
  EXPECT_TRUE(ServerTime::IsTimeChanged(deviceSeconds));
}

}  // namespace
}  // namespace backend_test
