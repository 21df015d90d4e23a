#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/luasup/lua_env_manager.h"
#include "backend/luasup/script_manager.h"
#include "backend/luasup/update/proto.pb.h"
#include "backend/luasup/update_holder.h"
#include "platform/core/application.h"
#include "standin/servers/download_host.h"
#include "standin/servers/servers_app.h"
#include "tests/backend/backend_fixture.h"

namespace {

namespace fs = std::filesystem;
using backend::ScriptManager;
using backend::UpdateHolder;
using Stage = backend::UpdateHolder::UpdateStage;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = Read(path);
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Report {
  Stage stage;
  float progress;
};

// The client's data folder against the stand-in download host on loopback, which publishes a
// copy of the rule scripts (version 3) that a test may change and publish again.
class UpdateCheckTest : public backend_test::BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    fs::copy(testing_support::SourceDir() / "standin/rules", rules_.path(),
             fs::copy_options::recursive);
    standin::ServersApp::Options options;
    options.dataDir = serverData_.path();
    options.port = 0;
    options.rulesDir = rules_.path();
    std::string error;
    ASSERT_TRUE(servers_.Start(options, &error)) << error;
    PointAt(servers_.BaseUrl());
    UpdateHolder& holder = UpdateHolder::Instance();
    holder.SetAppVersion("1.2");
    holder.ProgressHandler = [this](Stage stage, float progress) {
      reports_.push_back({stage, progress});
    };
  }
  void TearDown() override {
    UpdateHolder::DestroyInstance();
    servers_.Stop();
    BackendFixture::TearDown();
  }

  void PointAt(const std::string& downloadUrl) {
    backend::Consts::InitUrl("farm", "sg", downloadUrl, downloadUrl, "Dev");
  }

  // Raises the scripts' version to `version`, with an echo operation that says so.
  void PublishVersion(int version) {
    Replace(rules_.path() / "config.lua", "version = 3,",
            "version = " + std::to_string(version) + ",");
    std::ofstream(rules_.path() / "op_marker.lua") << "return " << version << "\n";
    std::string error;
    ASSERT_TRUE(servers_.Downloads().Publish(rules_.path(), &error)) << error;
  }

  // Runs frames until the running check has ended.
  void RunCheck() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      app_.RunFrame(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (UpdateHolder::Instance().IsUpgrading() && std::chrono::steady_clock::now() < until);
    ASSERT_FALSE(UpdateHolder::Instance().IsUpgrading()) << "the check did not end";
    app_.RunFrame(0.01);
  }

  void InitialCheck() {
    reports_.clear();
    UpdateHolder::Instance().StartUpdateCheck(true);
    RunCheck();
  }

  // Installs the published version 3 through a check.
  void Install() {
    InitialCheck();
    ASSERT_FALSE(reports_.empty());
    ASSERT_EQ(reports_.back().stage, Stage::Complete);
    ASSERT_EQ(ScriptManager::GetLocalLuaVersion(), 3u);
    reports_.clear();
  }

  Stage LastStage() const { return reports_.empty() ? Stage(-1) : reports_.back().stage; }
  fs::path Lua(const std::string& name) const { return dir_.path() / "lua" / name; }

  platform::Application app_;
  testing_support::TempDir serverData_;
  testing_support::TempDir rules_;
  standin::ServersApp servers_;
  std::vector<Report> reports_;
};

TEST_F(UpdateCheckTest, FirstCheckInstallsEveryScriptAndReportsEachStage) {
  fs::create_directories(rules_.path() / "extra");
  std::ofstream(rules_.path() / "extra" / "nested.lua") << "return 'nested'\n";
  std::string error;
  ASSERT_TRUE(servers_.Downloads().Publish(rules_.path(), &error)) << error;
  InitialCheck();
  ASSERT_GE(reports_.size(), 3u);
  EXPECT_EQ(reports_.front().stage, Stage::InfoFetch);
  EXPECT_EQ(reports_.front().progress, 0);
  EXPECT_EQ(reports_[1].stage, Stage::FileUpdate);
  EXPECT_EQ(reports_[1].progress, 0);
  float last = 0;
  for (size_t i = 1; i + 1 < reports_.size(); ++i) {
    EXPECT_EQ(reports_[i].stage, Stage::FileUpdate);
    EXPECT_GE(reports_[i].progress, last);
    EXPECT_LT(reports_[i].progress, 1.0f);
    last = reports_[i].progress;
  }
  EXPECT_EQ(reports_.back().stage, Stage::Complete);
  EXPECT_EQ(reports_.back().progress, 100);

  EXPECT_EQ(Read(Lua("codeversion.lua.out")), "config.version=3");
  EXPECT_EQ(Read(Lua("loader.lua.out")), Read(rules_.path() / "loader.lua"));
  EXPECT_EQ(Read(Lua("sow_board.lua.out")), Read(rules_.path() / "sow_board.lua"));
  EXPECT_EQ(Read(Lua("extra/nested.lua.out")), "return 'nested'\n");
  EXPECT_FALSE(fs::exists(dir_.path() / "tmplua"));
  EXPECT_FALSE(fs::exists(dir_.path() / "oldlua"));

  backend::LuaEnvManager::Init();
  ASSERT_NE(backend::Config::GetInstance(), nullptr);
  EXPECT_EQ(backend::Config::GetInstance()->version, 3);
}

TEST_F(UpdateCheckTest, NothingToDownloadSwapsAtOnce) {
  Install();
  InitialCheck();
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].stage, Stage::InfoFetch);
  EXPECT_EQ(reports_[1].stage, Stage::FileUpdate);
  EXPECT_EQ(reports_[2].stage, Stage::Complete);
  EXPECT_EQ(reports_[2].progress, 100);
  bool logged = false;
  for (const auto& message : log_.Messages()) {
    logged = logged || message.text == "finishedCnt: 0, expected: 0";
  }
  EXPECT_TRUE(logged);
}

TEST_F(UpdateCheckTest, OnlyChangedFilesAreFetchedAndTheRuntimeLoadsTheNewScripts) {
  Install();
  std::ofstream(Lua("local-only.lua.out")) << "kept";
  PublishVersion(4);
  InitialCheck();
  EXPECT_EQ(LastStage(), Stage::Complete);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 4u);
  EXPECT_EQ(Read(Lua("op_marker.lua.out")), "return 4\n");
  EXPECT_EQ(Read(Lua("local-only.lua.out")), "kept");
  int fetched = 0;
  for (const auto& message : log_.Messages()) {
    fetched += message.text.rfind("update file ", 0) == 0 ? 1 : 0;
  }
  // The first install fetched every file; this one only config, the marker and the version file.
  EXPECT_EQ(fetched, static_cast<int>(servers_.Downloads().Release(3)->files.size()) + 3);

  backend::LuaEnvManager::Init();
  ASSERT_NE(backend::Config::GetInstance(), nullptr);
  EXPECT_EQ(backend::Config::GetInstance()->version, 4);
}

// What the version list says decides the check before any script is touched.
TEST_F(UpdateCheckTest, VersionListDecidesTheOutcome) {
  struct Case {
    const char* name;
    const char* list;
    bool installed;
    Stage stage;
    uint32_t localAfter;
  };
  const Case cases[] = {
      {"a forced line", "3,1.0,0,false\n3,9.0,0,true", false, Stage::NeedForceUpdate, 0},
      {"every line needs a newer app, none installed", "3,9.0,0,false", false, Stage::FailNoLua, 0},
      {"every line needs a newer app, scripts installed", "3,9.0,0,false", true, Stage::Fail, 3},
      {"a malformed line", "3,1.0,0,false\n3,1.0,0", false, Stage::FailNoLua, 0},
      {"a newer line needing a newer app is skipped", "3,1.2,0,false\n4,9.0,0,false", false,
       Stage::Complete, 3},
      {"a version without a manifest", "5,1.0,0,false", false, Stage::FailNoLua, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.path() / "lua");
    servers_.Downloads().SetVersionList("3,0,0,false");
    if (c.installed) {
      Install();
    }
    servers_.Downloads().SetVersionList(c.list);
    InitialCheck();
    EXPECT_EQ(LastStage(), c.stage);
    if (c.stage == Stage::NeedForceUpdate) {
      EXPECT_EQ(reports_.back().progress, 0);
      EXPECT_EQ(reports_.size(), 2u);
    }
    EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), c.localAfter);
  }
}

TEST_F(UpdateCheckTest, WrongBytesFailTheCheckAndLeaveTheScriptsAsTheyWere) {
  Install();
  const std::string config = Read(Lua("config.lua.out"));
  PublishVersion(4);
  servers_.Downloads().SetFile(4, "op_marker.lua.out", "return 'tampered'\n");
  InitialCheck();
  EXPECT_EQ(LastStage(), Stage::Fail);
  EXPECT_EQ(reports_.back().progress, 0);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 3u);
  EXPECT_EQ(Read(Lua("config.lua.out")), config);
  EXPECT_FALSE(fs::exists(Lua("op_marker.lua.out")));
}

TEST_F(UpdateCheckTest, AFileThatCannotBeStagedFailsTheCheck) {
  Install();
  // A folder where the new file must go: its write to staging fails.
  fs::create_directories(Lua("op_marker.lua.out"));
  PublishVersion(4);
  InitialCheck();
  EXPECT_EQ(LastStage(), Stage::Fail);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 3u);
  EXPECT_TRUE(fs::is_directory(Lua("op_marker.lua.out")));
}

TEST_F(UpdateCheckTest, ATraversalNameRejectsTheManifest) {
  for (const char* name : {"../escape.lua.out", "/tmp/escape.lua.out", "sub/../../escape"}) {
    SCOPED_TRACE(name);
    update::UpdateInfos infos;
    update::FileItem* item = infos.add_files();
    item->set_name(name);
    item->set_md5(ScriptManager::Md5Hex("return 1"));
    servers_.Downloads().SetManifest(3, infos.SerializeAsString());
    servers_.Downloads().SetFile(3, name, "return 1");
    InitialCheck();
    EXPECT_EQ(LastStage(), Stage::FailNoLua);
    EXPECT_FALSE(fs::exists(dir_.path() / "escape.lua.out"));
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape.lua.out"));
    EXPECT_FALSE(fs::exists(dir_.path() / "tmplua"));
  }
}

TEST_F(UpdateCheckTest, OfflineFailsWithOrWithoutScripts) {
  servers_.Stop();
  InitialCheck();
  EXPECT_EQ(LastStage(), Stage::FailNoLua);

  servers_.Stop();
  std::string error;
  standin::ServersApp::Options options;
  options.dataDir = serverData_.path();
  options.port = 0;
  options.rulesDir = rules_.path();
  standin::ServersApp again;
  ASSERT_TRUE(again.Start(options, &error)) << error;
  PointAt(again.BaseUrl());
  Install();
  again.Stop();
  InitialCheck();
  EXPECT_EQ(LastStage(), Stage::Fail);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 3u);

  // Without network the failure comes at once.
  reports_.clear();
  UpdateHolder::Instance().OnFail(true);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].stage, Stage::Fail);
  fs::remove_all(dir_.path() / "lua");
  UpdateHolder::Instance().OnFail(true);
  EXPECT_EQ(LastStage(), Stage::FailNoLua);
}

// The host can never resolve; the refusal must be the rule's, made before any lookup.
TEST_F(UpdateCheckTest, CodeComesOnlyOverHttpsOrFromLoopback) {
  PointAt("http://example.invalid");
  InitialCheck();
  EXPECT_EQ(LastStage(), Stage::FailNoLua);
  EXPECT_TRUE(
      ErrorLogged("plain http is refused for a host that is not loopback: example.invalid"));
  EXPECT_FALSE(ErrorLogged("resolve"));
}

TEST_F(UpdateCheckTest, PeriodicCheckIsSilentUntilNewerScriptsArrive) {
  Install();
  backend::LuaEnvManager::Init();
  ASSERT_NE(backend::Config::GetInstance(), nullptr);
  UpdateHolder& holder = UpdateHolder::Instance();
  holder.enableUpdateCheckTimer = true;

  // Less than updateCheckDuration: nothing starts.
  app_.RunFrame(599);
  EXPECT_FALSE(holder.IsUpgrading());
  // A check that starts sets the timer back; on a loaded machine it may also end within the
  // frame, so whether one runs is not asked.
  app_.RunFrame(1);
  EXPECT_EQ(holder.updateCheckCurrent, 0);
  RunCheck();
  EXPECT_TRUE(reports_.empty());

  PublishVersion(4);
  app_.RunFrame(600);
  ASSERT_EQ(holder.updateCheckCurrent, 0);
  RunCheck();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].stage, Stage::NeedRestart);
  EXPECT_EQ(reports_[0].progress, 100);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 4u);

  holder.enableUpdateCheckTimer = false;
  app_.RunFrame(10000);
  EXPECT_FALSE(holder.IsUpgrading());
}

TEST_F(UpdateCheckTest, OneCheckAtATime) {
  UpdateHolder& holder = UpdateHolder::Instance();
  holder.StartUpdateCheck(true);
  ASSERT_TRUE(holder.IsUpgrading());
  holder.StartUpdateCheck(false);  // refused
  holder.StartUpdateCheck(true);   // waits for the first
  RunCheck();
  RunCheck();
  std::vector<Stage> ends;
  int running = 0;
  for (const Report& report : reports_) {
    if (report.stage == Stage::InfoFetch) {
      ++running;
      EXPECT_EQ(running, 1) << "a check started while another ran";
    } else if (report.stage == Stage::Complete) {
      --running;
      ends.push_back(report.stage);
    }
  }
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(UpdateCheckTest, AStoppedCheckChangesNothing) {
  UpdateHolder& holder = UpdateHolder::Instance();
  holder.ProgressHandler = [this, &holder](Stage stage, float progress) {
    reports_.push_back({stage, progress});
    if (stage == Stage::FileUpdate) {
      holder.Stop();
    }
  };
  holder.StartUpdateCheck(true);
  for (int i = 0; i < 50; ++i) {
    app_.RunFrame(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(holder.IsUpgrading());
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1].stage, Stage::FileUpdate);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 0u);
}

TEST_F(UpdateCheckTest, AnInterruptedSwapIsCompletedAtTheNextStart) {
  Install();
  PublishVersion(4);
  InitialCheck();
  ASSERT_EQ(ScriptManager::GetLocalLuaVersion(), 4u);
  // As if the process had stopped after moving the installed scripts aside: the checked new ones
  // wait in staging, and there is no script folder.
  fs::rename(dir_.path() / "lua", dir_.path() / "tmplua");
  fs::create_directories(dir_.path() / "oldlua");
  std::ofstream(dir_.path() / "oldlua" / "codeversion.lua.out") << "config.version=3";

  servers_.Stop();
  reports_.clear();
  UpdateHolder::Instance().OnFail(true);  // a start without network
  EXPECT_EQ(LastStage(), Stage::Fail);
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 4u);
  EXPECT_FALSE(fs::exists(dir_.path() / "oldlua"));
  EXPECT_FALSE(fs::exists(dir_.path() / "tmplua"));
  backend::LuaEnvManager::Init();
  EXPECT_EQ(backend::Config::GetInstance()->version, 4);
}

TEST_F(UpdateCheckTest, TheLoginUpdatesThenStartsTheBackEndWhichEnablesThePeriodicCheck) {
  std::vector<Report> stages;
  auto handler = [&stages](Stage stage, float progress) { stages.push_back({stage, progress}); };
  backend::LogicInitor::UpdateLua(false, handler);
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].stage, Stage::FailNoLua);

  stages.clear();
  backend::LogicInitor::UpdateLua(true, handler);
  RunCheck();
  ASSERT_FALSE(stages.empty());
  EXPECT_EQ(stages.front().stage, Stage::InfoFetch);
  EXPECT_EQ(stages.back().stage, Stage::Complete);

  ASSERT_TRUE(backend::LogicInitor::Init());
  EXPECT_TRUE(UpdateHolder::Instance().enableUpdateCheckTimer);
  EXPECT_EQ(backend::Config::GetInstance()->version, 3);
  backend::LogicInitor::Destroy();
  EXPECT_FALSE(UpdateHolder::Instance().enableUpdateCheckTimer);

  stages.clear();
  backend::LogicInitor::UpdateLua(false, handler);
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].stage, Stage::Fail);
}

}  // namespace
