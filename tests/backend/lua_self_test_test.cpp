#include "backend/luasup/lua_self_test.h"

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/lua/lua_state.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "tests/backend/backend_fixture.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using backend::LuaEnvManager;
using backend::LuaSelfTest;

constexpr const char* kFirstTests = R"(
TestSerialize = function(sup) sup:Log('serialize', nowTimestamp, nowTimestampMs) end
TestAlpha = function(sup) sup:Log('alpha ran', 1, true) end
TestNotAFunction = 5
selfTestState = 'the test run'
)";
constexpr const char* kFolderTests = R"(
TestBeta = function(sup) sup.Log('beta ran', 'from a folder') end
)";

// The script folder of the stand-in rules with test modules beside them, started with the
// switch set or not.
class LuaSelfTestTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    InstallRules();
  }
  void TearDown() override {
    LuaSelfTest::RunTest = false;
    BackendFixture::TearDown();
  }
  void Write(const std::string& relative, const std::string& text) {
    const fs::path file = dir_.path() / "lua" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // The log lines of the self-test, in order: the tests' own and the runner's.
  std::vector<std::string> TestLines() const {
    std::vector<std::string> lines;
    for (const auto& message : log_.Messages()) {
      for (const char* start : {"Run test: ", "Test", "serialize", "alpha", "beta", "giving"}) {
        if (message.text.rfind(start, 0) == 0) {
          lines.push_back(message.text);
          break;
        }
      }
    }
    return lines;
  }
};

TEST_F(LuaSelfTestTest, TheSwitchRunsEveryTestThenStartsAsUsual) {
  Write("aaa_test.lua", kFirstTests);
  Write("rules/beta_test.lua", kFolderTests);
  Write("helpers.lua", "error('not a test module')");
  Write("zzz_test.lua.out", "error('not a test module either')");
  backend::ServerTime::SetDeviceClock([] { return int64_t{1600000000000}; });
  backend::ServerTime::SetServerTime(1700000000123);
  LuaSelfTest::RunTest = true;

  LuaEnvManager::Init();
  EXPECT_EQ(TestLines(), (std::vector<std::string>{
                             "serialize 1700000000 1700000000123",
                             "Run test: TestAlpha",
                             "alpha ran 1 true",
                             "Run test: TestBeta",
                             "beta ran from a folder",
                             "Run test: TestNotAFunction",
                             "TestNotAFunction is not a function but a number",
                             "Run test: TestSerialize",
                             "serialize 1700000000 1700000000123",
                         }));

  // The running state is the usual start's: no test module in it, the rules answering.
  ASSERT_TRUE(LuaEnvManager::IsInited());
  auto state = LuaEnvManager::State();
  EXPECT_TRUE(state->GetGlobal("selfTestState").IsNil());
  EXPECT_TRUE(state->GetGlobal("TestAlpha").IsNil());
  EXPECT_TRUE(state->GetGlobal("nowTimestamp").IsNil());
  LuaEnvManager::deserializePlayerData(protocol::Player());
  protocol::EchoReq echo;
  echo.set_msg("after the tests");
  protocol::EchoResp resp;
  uint32_t checkSum = 0;
  EXPECT_EQ(LuaEnvManager::dispatch(protocol::Echo, echo, resp, 5, checkSum).Code, 0);
  EXPECT_EQ(resp.msg(), "after the tests");
}

TEST_F(LuaSelfTestTest, WithoutTheSwitchNoTestModuleLoads) {
  Write("boom_test.lua", "error('a test module was loaded')\nTestBoom = 1");
  LuaEnvManager::Init();
  EXPECT_TRUE(LuaEnvManager::IsInited());
  EXPECT_TRUE(TestLines().empty()) << testing::PrintToString(TestLines());
  EXPECT_EQ(log_.Count(platform::LogType::Error), 0);
}

TEST_F(LuaSelfTestTest, AFailingOrBrokenTestFailsTheStart) {
  const char* const modules[] = {
      "TestBroken = function(sup) error('assertion failed: 1 == 2') end",
      "TestSerialize = function(sup) sup:Log(undefined_global.field) end",
      "this is not Lua",
  };
  LuaSelfTest::RunTest = true;
  for (const char* module : modules) {
    SCOPED_TRACE(module);
    Write("failing_test.lua", module);
    platform_test::LogCapture log;
    EXPECT_THROW(LuaEnvManager::Init(), platform::LuaException);
    EXPECT_FALSE(LuaEnvManager::IsInited());
    EXPECT_EQ(LuaEnvManager::State(), nullptr);
    EXPECT_GE(log.Count(platform::LogType::Error), 1);
  }
}

TEST_F(LuaSelfTestTest, FatalLogsAndEndsTheApplicationWithAFailure) {
  Write("fatal_test.lua", "TestFatal = function(sup) sup:Fatal('giving up', 7) end");
  platform::Application app;
  LuaSelfTest::RunTest = true;
  LuaEnvManager::Init();
  EXPECT_EQ(TestLines(), (std::vector<std::string>{"TestSerialize is not a function but nil",
                                                   "Run test: TestFatal", "giving up 7"}));
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(app.Run(), 1);
}

TEST(LuaSelfTestModulesTest, TestModulesAreNamedByTheirPathBelowTheFolder) {
  testing_support::TempDir dir;
  const fs::path folder = dir.path() / "lua";
  const char* const files[] = {
      "harvest_test.lua",
      "rules/plant_test.lua",
      "rules/deep/sow_test.lua",
      "a.b_test.lua",
      "_test.lua",
      "plain.lua",
      "harvest_test.lua.out",
      "harvest_test.luac",
      "rules/not_test.lua.txt",
  };
  for (const char* file : files) {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file) << "return 1";
  }
  fs::create_directories(dir.path() / "elsewhere");
  std::ofstream(dir.path() / "elsewhere" / "outside_test.lua") << "return 1";
  fs::create_symlink(dir.path() / "elsewhere" / "outside_test.lua", folder / "linked_test.lua");
  fs::create_directory_symlink(dir.path() / "elsewhere", folder / "linked");

  const std::vector<LuaSelfTest::Module> modules = LuaSelfTest::FindTestModules(folder);
  std::vector<std::string> names;
  for (const auto& module : modules) {
    names.push_back(module.name);
    EXPECT_TRUE(fs::equivalent(module.file, folder / module.file.lexically_relative(folder)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.b_test", "harvest_test", "rules.deep.sow_test",
                                             "rules.plant_test"}));
  EXPECT_EQ(LuaSelfTest::Chunk(modules),
            "require 'loader'\nrequire [==[a.b_test]==]\nrequire [==[harvest_test]==]\n"
            "require [==[rules.deep.sow_test]==]\nrequire [==[rules.plant_test]==]");

  auto loader = LuaSelfTest::Loader(modules);
  EXPECT_EQ(loader("rules.plant_test"), std::optional<std::string>("return 1"));
  EXPECT_EQ(loader("rules/plant_test"), std::nullopt);
  EXPECT_EQ(loader("plain"), std::nullopt);
  EXPECT_EQ(LuaSelfTest::FindTestModules(dir.path() / "missing"),
            std::vector<LuaSelfTest::Module>{});
}

}  // namespace
}  // namespace backend_test
