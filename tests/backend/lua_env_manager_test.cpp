#include "backend/luasup/lua_env_manager.h"

#include <fstream>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "platform/core/application.h"
#include "platform/lua/lua_state.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "tests/backend/backend_fixture.h"

namespace backend_test {
namespace {

using backend::Config;
using backend::LuaEnvManager;
using platform::LuaException;

class LuaEnvManagerTest : public BackendFixture {
 protected:
  void WriteScript(const std::string& module, const std::string& text) {
    const std::filesystem::path file = dir_.path() / "lua" / (module + ".lua.out");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void StartWithPlayer() {
    InstallRules();
    LuaEnvManager::Init();
    protocol::Player player;
    player.set_gold(10);
    LuaEnvManager::deserializePlayerData(player);
  }
};

TEST_F(LuaEnvManagerTest, WithoutTheLoaderTheStartFailsAndTheRuntimeStaysStopped) {
  EXPECT_THROW(LuaEnvManager::Init(), LuaException);
  EXPECT_FALSE(LuaEnvManager::IsInited());
  EXPECT_EQ(Config::GetInstance(), nullptr);
  EXPECT_EQ(Config::GetFuncs(), nullptr);
  EXPECT_GE(log_.Count(platform::LogType::Error), 1);

  protocol::EchoReq req;
  protocol::EchoResp resp;
  uint32_t checkSum = 0;
  backend::Error error = LuaEnvManager::dispatch(protocol::Echo, req, resp, 1, checkSum);
  EXPECT_EQ(error.Code, -8);
}

TEST_F(LuaEnvManagerTest, ABrokenModuleFailsTheStart) {
  WriteScript("loader", "require 'missing_part'");
  EXPECT_THROW(LuaEnvManager::Init(), LuaException);
  EXPECT_FALSE(LuaEnvManager::IsInited());
}

TEST_F(LuaEnvManagerTest, ModulesStayInsideTheScriptFolderAndKeepTheirDots) {
  WriteScript("a.b", "return 'dotted'");
  std::ofstream(dir_.path() / "outside.lua.out") << "return 'escaped'";
  WriteScript("loader",
              "dotted = require 'a.b'\n"
              "escaped = pcall(require, '../outside')\n"
              "climb = pcall(require, '..\\\\outside')\n");
  LuaEnvManager::Init();
  auto state = LuaEnvManager::State();
  EXPECT_EQ(state->GetGlobal("dotted").AsString(), "dotted");
  EXPECT_FALSE(state->GetGlobal("escaped").AsBool());
  EXPECT_FALSE(state->GetGlobal("climb").AsBool());
  EXPECT_EQ(state->GetGlobal("path").AsString(), (dir_.path() / "lua").string() + "/?.lua.out;");
  EXPECT_FALSE(state->GetGlobal("IsServer").AsBool());
  EXPECT_EQ(state->GetGlobal("msgIDHandlerMap").AsTable().items.at(12).AsString(), "HarvestFruits");
  EXPECT_TRUE(state->GetGlobal("Logger").IsObject());
}

// A module is a file below the script folder, in folders as the update manifest allows; only
// names that could leave the folder are refused.
TEST_F(LuaEnvManagerTest, ModulesMayLiveInFoldersButNotOutsideTheScriptFolder) {
  WriteScript("rules/harvest", "return 'nested'");
  WriteScript("deep/er/module", "return 'deeper'");
  std::ofstream(dir_.path() / "outside.lua.out") << "return 'escaped'";
  WriteScript("loader", "return true");
  LuaEnvManager::Init();
  auto state = LuaEnvManager::State();
  struct Case {
    std::string name;
    std::string loaded;  // empty: refused
  };
  const Case cases[] = {
      {"rules/harvest", "nested"}, {"deep/er/module", "deeper"},
      {"rules//harvest", ""},      {"rules/", ""},
      {"/rules/harvest", ""},      {"rules/../rules/harvest", ""},
      {"../outside", ""},          {(dir_.path() / "outside").string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->SetGlobal("wanted", platform::LuaValue(c.name));
    state->DoString("ok, loaded = pcall(require, wanted)", "chunk");
    EXPECT_EQ(state->GetGlobal("ok").AsBool(), !c.loaded.empty());
    if (!c.loaded.empty()) {
      EXPECT_EQ(state->GetGlobal("loaded").AsString(), c.loaded);
    }
  }
}

// A response the rules return that does not decode is a failure of the client, not of the
// scripts: no script-failure exception, so no restart.
TEST_F(LuaEnvManagerTest, AResponseThatDoesNotDecodeIsNotAScriptFailure) {
  StartWithPlayer();
  LuaEnvManager::State()->DoString("HandleMsg = function() return { msg = '\\255\\254' } end",
                                   "chunk");
  protocol::EchoReq echo;
  protocol::EchoResp resp;
  uint32_t checkSum = 0;
  try {
    LuaEnvManager::dispatch(protocol::Echo, echo, resp, 5, checkSum);
    ADD_FAILURE() << "no failure";
  } catch (const LuaException& failure) {
    ADD_FAILURE() << "taken as a script failure: " << failure.what();
  } catch (const std::exception& failure) {
    EXPECT_NE(std::string(failure.what()).find("does not decode"), std::string::npos);
  }
}

// The chunk is a well-formed precompiled one, which this Lua would load and run: what refuses it
// is the text-only rule.
TEST_F(LuaEnvManagerTest, PrecompiledScriptsAreRefused) {
  lua_State* L = luaL_newstate();
  ASSERT_EQ(luaL_loadstring(L, "loaded = true"), LUA_OK);
  std::string chunk;
  lua_dump(
      L,
      [](lua_State*, const void* data, size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        return 0;
      },
      &chunk, 0);
  lua_close(L);
  ASSERT_EQ(chunk.substr(0, 4), "\x1bLua");
  WriteScript("loader", chunk);
  try {
    LuaEnvManager::Init();
    ADD_FAILURE() << "a precompiled loader ran";
  } catch (const LuaException& failure) {
    EXPECT_NE(std::string(failure.what()).find("binary chunk"), std::string::npos)
        << failure.what();
  }
  EXPECT_FALSE(LuaEnvManager::IsInited());
}

TEST_F(LuaEnvManagerTest, ARuleErrorIsAResultAndAScriptFailureAnException) {
  StartWithPlayer();
  protocol::EchoReq echo;
  echo.set_msg("hi");
  protocol::EchoResp echoResp;
  uint32_t checkSum = 0;
  backend::Error ok = LuaEnvManager::dispatch(protocol::Echo, echo, echoResp, 5, checkSum);
  EXPECT_EQ(ok.Code, 0);
  EXPECT_EQ(echoResp.msg(), "hi");
  EXPECT_NE(checkSum, 0u);

  // Rule error: the code and text come back, the response is still decoded and the sum set.
  auto state = LuaEnvManager::State();
  state->DoString("HandleMsg = function() return { msg = 'partial' }, 7, 'M' end", "chunk");
  protocol::EchoResp refused;
  checkSum = 0;
  backend::Error rule = LuaEnvManager::dispatch(protocol::Echo, echo, refused, 5, checkSum);
  EXPECT_EQ(rule.Code, 7);
  EXPECT_EQ(rule.Msg, "M");
  EXPECT_EQ(refused.msg(), "partial");
  EXPECT_NE(checkSum, 0u);

  state->DoString("HandleMsg = function() error('script broke') end", "chunk");
  protocol::EchoResp untouched;
  checkSum = 0;
  EXPECT_THROW(LuaEnvManager::dispatch(protocol::Echo, echo, untouched, 5, checkSum), LuaException);
  EXPECT_EQ(checkSum, 0u);
  EXPECT_TRUE(untouched.msg().empty());
}

TEST_F(LuaEnvManagerTest, PlayerRecordsGoInAndComeBackWithTheRulesChanges) {
  StartWithPlayer();
  protocol::GetVoteRewardReq vote;
  protocol::GetVoteRewardResp resp;
  uint32_t checkSum = 0;
  ASSERT_EQ(LuaEnvManager::dispatch(protocol::GetVoteReward, vote, resp, 9, checkSum).Code, 0);
  protocol::Player player;
  EXPECT_EQ(LuaEnvManager::serializePlayerData(player), 0);
  EXPECT_EQ(player.gold(), 10);
  EXPECT_TRUE(player.voted());
  EXPECT_EQ(player.diamond(), resp.items(0).diamond().diamond());
}

TEST_F(LuaEnvManagerTest, ALoadRefusedByTheRulesIsLoggedAndThrown) {
  StartWithPlayer();
  LuaEnvManager::State()->DoString("NewUser = function() return 7, 'M' end", "chunk");
  try {
    LuaEnvManager::deserializePlayerData(protocol::Player());
    FAIL() << "no exception";
  } catch (const LuaException& failure) {
    EXPECT_STREQ(failure.what(), "M");
  }
  bool logged = false;
  for (const auto& message : log_.Messages()) {
    logged = logged || (message.type == platform::LogType::Error && message.text == "7M");
  }
  EXPECT_TRUE(logged);
}

TEST_F(LuaEnvManagerTest, SensitiveWordsComeFromTheScripts) {
  InstallRules();
  EXPECT_TRUE(LuaEnvManager::getSensitiveWords().empty());
  LuaEnvManager::Init();
  auto words = LuaEnvManager::getSensitiveWords();
  EXPECT_NE(std::find(words.begin(), words.end(), "admin"), words.end());
}

TEST_F(LuaEnvManagerTest, TheConfigurationIsASnapshotRefreshedByARestart) {
  InstallRules();
  LuaEnvManager::Init();
  auto config = Config::GetInstance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config, Config::GetInstance());
  EXPECT_DOUBLE_EQ(config->version, 3);
  EXPECT_DOUBLE_EQ(config->uptimeThreshold, 5);
  EXPECT_EQ(config->upgradableItemMap.size(), 6u);
  EXPECT_EQ(config->missions.size(), 3u);
  EXPECT_FALSE(config->missions[0].missionList.at(0).stages.at(0).missionRewards.empty());
  EXPECT_EQ(config->fruitConfigMap.at(1).fruitConfigList.size(), 10u);
  EXPECT_DOUBLE_EQ(config->fruitConfigMap.at(1).fruitConfigList[0].matureTime, 20);
  EXPECT_DOUBLE_EQ(config->autoHarvestCostMap.at(1001), 50);
  EXPECT_EQ(config->fruitGoalsDic.at(2).fruitGoalslist.size(), 4u);
  EXPECT_EQ(config->missionsByKeyMap.size(), 3u);
  EXPECT_EQ(config->signRepeated.size(), 1u);

  LuaEnvManager::State()->DoString("config.version = 99", "chunk");
  EXPECT_DOUBLE_EQ(Config::GetInstance()->version, 3);  // later changes are not seen

  LuaEnvManager::Destroy();
  EXPECT_EQ(Config::GetInstance(), nullptr);
  std::ofstream(dir_.path() / "lua" / "config.lua.out", std::ios::app) << "\nconfig.version = 4\n";
  LuaEnvManager::Init();
  EXPECT_DOUBLE_EQ(Config::GetInstance()->version, 4);
}

TEST_F(LuaEnvManagerTest, MissingConfigurationFieldsStayEmpty) {
  WriteScript("loader", "config = { maxEnergy = 12 }");
  LuaEnvManager::Init();
  auto config = Config::GetInstance();
  ASSERT_NE(config, nullptr);
  EXPECT_DOUBLE_EQ(config->maxEnergy, 12);
  EXPECT_DOUBLE_EQ(config->version, 0);
  EXPECT_TRUE(config->logUploadUrl.empty());
  EXPECT_TRUE(config->mapConfig.empty());
  try {
    Config::GetFuncs()->getUpgradeItemCost(1, 1);
    FAIL() << "no exception";
  } catch (const LuaException& failure) {
    EXPECT_STREQ(failure.what(), "no such function getUpgradeItemCost");
  }
}

TEST_F(LuaEnvManagerTest, WithoutAConfigTableThereIsNoView) {
  WriteScript("loader", "");
  LuaEnvManager::Init();
  EXPECT_EQ(Config::GetInstance(), nullptr);
  EXPECT_EQ(Config::GetFuncs(), nullptr);
}

TEST_F(LuaEnvManagerTest, FormulasRunInTheScriptsAndFailAfterTheStop) {
  InstallRules();
  LuaEnvManager::Init();
  auto funcs = Config::GetFuncs();
  ASSERT_NE(funcs, nullptr);
  EXPECT_DOUBLE_EQ(funcs->getUpgradeItemCost(1, 0), 150);
  EXPECT_GT(funcs->getUpgradeItemCost(1, 5), funcs->getUpgradeItemCost(1, 4));
  EXPECT_DOUBLE_EQ(funcs->getUpgradeItemNeedStar(2, 4), 7);
  LuaEnvManager::Destroy();
  EXPECT_THROW(funcs->getUpgradeItemCost(1, 0), LuaException);
}

}  // namespace
}  // namespace backend_test

namespace backend_test {
namespace {

TEST_F(LuaEnvManagerTest, ScriptsReachTheLoggerErrorsAndMissionProgress) {
  WriteScript("loader", "");
  LuaEnvManager::Init();
  platform::Application app([] { return int64_t{0}; });
  std::vector<int32_t> progress;
  backend::ForegroundHandler::SetMissionProgressHandler(
      [&](int32_t type, int32_t key, int32_t value) {
        progress = {type, key, value};
      });
  auto state = LuaEnvManager::State();
  platform::LuaArgs results = state->DoString(
      "Logger.Info('from', 'script', 3)\n"
      "Logger:Warn('colon')\n"
      "local e = Error({ code = 12, msg = 'refused' })\n"
      "e.Code = e.Code + 1\n"
      "local okChanged = pcall(function() Error.Ok.Code = 5 end)\n"
      "ForegroundHandler.NotifyMissionProgress(2.7, 1e20, -1e20)\n"
      "return e.Code, e.Msg, Error.Ok.Code, okChanged, Error().Code",
      "chunk");
  EXPECT_EQ(results.at(0).AsInteger(), 13);
  EXPECT_EQ(results.at(1).AsString(), "refused");
  EXPECT_EQ(results.at(2).AsInteger(), 0);
  EXPECT_FALSE(results.at(3).AsBool());
  EXPECT_EQ(results.at(4).AsInteger(), 0);
  std::string text = backend::Logger::GetLogger()->GetUploadData();
  EXPECT_NE(text.find("[Info] from script 3\n"), std::string::npos);
  EXPECT_NE(text.find("[Warn] colon\n"), std::string::npos);
  app.RunFrame(0.016);
  EXPECT_EQ(progress, (std::vector<int32_t>{2, INT32_MAX, INT32_MIN}));
  backend::ForegroundHandler::SetMissionProgressHandler(nullptr);
}

}  // namespace
}  // namespace backend_test
