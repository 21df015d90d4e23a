#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/luasup/script_manager.h"
#include "platform/core/files.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using backend::ScriptManager;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScriptFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Files::SetPersistentDataPath(dir_.path()); }
  fs::path Path(const std::string& relative) const { return dir_.path() / relative; }

  testing_support::TempDir dir_;
  platform_test::LogCapture log_;
};

TEST_F(ScriptFolderTest, LocalVersionSkipsTheFirstFifteenCharacters) {
  struct Case {
    const char* text;
    uint32_t version;
  };
  const Case cases[] = {
      {"config.version=123", 123},
      {"xxxxxxxxxxxxxxx123", 123},
      {"config.version=7\n", 7},
      {"config.version=", 0},
      {"config.version", 0},
      {"config.version=12a", 0},
      {"config.version=-1", 0},
      {"config.version=4294967296", 0},
      {"config.version=4294967295", 4294967295u},
  };
  EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), 0u);
  for (const Case& c : cases) {
    Write(Path("lua/codeversion.lua.out"), c.text);
    EXPECT_EQ(ScriptManager::GetLocalLuaVersion(), c.version) << c.text;
  }
}

TEST_F(ScriptFolderTest, Md5AndUrlForms) {
  EXPECT_EQ(ScriptManager::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  Write(Path("lua/a.lua.out"), "abc");
  EXPECT_EQ(ScriptManager::BuildFileMd5(Path("lua/a.lua.out")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ScriptManager::BuildFileMd5(Path("lua/missing")), "");
  EXPECT_EQ(ScriptManager::BuildFileMd5(Path("lua")), "");
  EXPECT_FALSE(ScriptManager::NeedUpdate({"a.lua.out", "900150983cd24fb0d6963f7d28e17f72"}));
  EXPECT_TRUE(ScriptManager::NeedUpdate({"a.lua.out", "900150983cd24fb0d6963f7d28e17f73"}));
  EXPECT_TRUE(ScriptManager::NeedUpdate({"b.lua.out", "900150983cd24fb0d6963f7d28e17f72"}));

  EXPECT_EQ(ScriptManager::UrlCombine("", "b"), "b");
  EXPECT_EQ(ScriptManager::UrlCombine("a", ""), "a");
  EXPECT_EQ(ScriptManager::UrlCombine("http://h/lua//\\", "\\/3/update"), "http://h/lua/3/update");
  EXPECT_EQ(ScriptManager::UrlCombine("http://h/lua", "sow/board.lua.out"),
            "http://h/lua/sow/board.lua.out");
}

TEST_F(ScriptFolderTest, StagingStartsAsACopyOfTheScripts) {
  Write(Path("lua/a.lua.out"), "a");
  Write(Path("lua/sub/b.lua.out"), "b");
  Write(Path("tmplua/stale.lua.out"), "stale");
  ASSERT_TRUE(ScriptManager::BeginUpdate().ok());
  EXPECT_EQ(Read(Path("tmplua/a.lua.out")), "a");
  EXPECT_EQ(Read(Path("tmplua/sub/b.lua.out")), "b");
  EXPECT_FALSE(fs::exists(Path("tmplua/stale.lua.out")));

  auto missing = ScriptManager::DirectoryCopy(Path("nowhere"), Path("copy"), true);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(),
            "Source directory does not exist or could not be found: " + Path("nowhere").string());
}

TEST_F(ScriptFolderTest, SwapReplacesTheScriptFolderAndDropsTheOldOne) {
  Write(Path("lua/a.lua.out"), "old");
  Write(Path("lua/only-old.lua.out"), "x");
  Write(Path("tmplua/a.lua.out"), "new");
  ASSERT_TRUE(ScriptManager::VerifyStaged({{"a.lua.out", ScriptManager::Md5Hex("new")}}).ok());
  EXPECT_FALSE(ScriptManager::VerifyStaged({{"a.lua.out", ScriptManager::Md5Hex("old")}}).ok());
  EXPECT_FALSE(ScriptManager::VerifyStaged({{"b.lua.out", ScriptManager::Md5Hex("new")}}).ok());
  ASSERT_TRUE(ScriptManager::FinishUpdate().ok());
  EXPECT_EQ(Read(Path("lua/a.lua.out")), "new");
  EXPECT_FALSE(fs::exists(Path("lua/only-old.lua.out")));
  EXPECT_FALSE(fs::exists(Path("tmplua")));
  EXPECT_FALSE(fs::exists(Path("oldlua")));
}

// The states a crash can leave between the steps of a swap, and what the next start makes of
// them: the checked new scripts when the old ones were already moved aside, else the old ones.
TEST_F(ScriptFolderTest, InterruptedSwapIsCompletedOrUndone) {
  struct Case {
    const char* name;
    bool lua, staging, aside;
    const char* expected;  // content of lua/a.lua.out afterwards; empty: no scripts
  };
  const Case cases[] = {
      {"staging under way", true, true, false, "installed"},
      {"old moved aside", false, true, true, "staged"},
      {"new moved in, old not yet deleted", true, false, true, "installed"},
      {"old moved aside, staging lost", false, false, true, "aside"},
      {"first install interrupted before the swap", false, true, false, ""},
      {"nothing to recover", true, false, false, "installed"},
  };
  for (const Case& c : cases) {
    fs::remove_all(Path("lua"));
    fs::remove_all(Path("tmplua"));
    fs::remove_all(Path("oldlua"));
    if (c.lua) {
      Write(Path("lua/a.lua.out"), "installed");
    }
    if (c.staging) {
      Write(Path("tmplua/a.lua.out"), "staged");
    }
    if (c.aside) {
      Write(Path("oldlua/a.lua.out"), "aside");
    }
    ASSERT_TRUE(ScriptManager::RecoverSwap().ok()) << c.name;
    EXPECT_EQ(Read(Path("lua/a.lua.out")), c.expected) << c.name;
    EXPECT_FALSE(fs::exists(Path("tmplua"))) << c.name;
    EXPECT_FALSE(fs::exists(Path("oldlua"))) << c.name;
  }
}

}  // namespace
