#include "platform/core/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "platform/core/files.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "prefs.json"; }
  void WriteRaw(const std::string& text) const { std::ofstream(File()) << text; }

  testing_support::TempDir dir_;
  platform_test::LogCapture log_;
};

TEST_F(PreferencesTest, ValuesSurviveAReopenWithTheirTypes) {
  {
    Preferences prefs(File());
    ASSERT_TRUE(prefs.SetInt("kLanguage", -7).ok());
    ASSERT_TRUE(prefs.SetInt64("ServerTime._serverTime", std::numeric_limits<int64_t>::max()).ok());
    ASSERT_TRUE(prefs.SetInt64("negative", std::numeric_limits<int64_t>::min()).ok());
    ASSERT_TRUE(prefs.SetFloat("kVolumeBGM", 0.25f).ok());
    ASSERT_TRUE(prefs.SetString("kReviewJson", "{\"version\":\"1.0\"}\n\xe4\xb8\xad").ok());
    ASSERT_TRUE(prefs.SetString("gone", "x").ok());
    ASSERT_TRUE(prefs.DeleteKey("gone").ok());
  }
  Preferences prefs(File());
  EXPECT_EQ(prefs.GetInt("kLanguage"), -7);
  EXPECT_EQ(prefs.GetInt64("ServerTime._serverTime"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(prefs.GetInt64("negative"), std::numeric_limits<int64_t>::min());
  EXPECT_FLOAT_EQ(prefs.GetFloat("kVolumeBGM"), 0.25f);
  EXPECT_EQ(prefs.GetString("kReviewJson"), "{\"version\":\"1.0\"}\n\xe4\xb8\xad");
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetString("gone", "default"), "default");
  // Another type than the stored one reads as the default.
  EXPECT_TRUE(prefs.HasKey("kLanguage"));
  EXPECT_EQ(prefs.GetString("kLanguage", "d"), "d");
  EXPECT_EQ(prefs.GetInt64("kLanguage", 5), 5);

  struct stat info {};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(PreferencesTest, HostileFilesAreReadStrictly) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not json", "\x01\x02garbage{"},
      {"array", "[1,2,3]"},
      {"truncated", "{\"a\":{\"t\":\"i\",\"v\":1},\"b\":{\"t\":"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(c.text);
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.SetInt("a", 1).ok()) << "an unreadable file is replaced on the next write";
  }
}

TEST_F(PreferencesTest, BadEntriesAreSkippedGoodOnesKept) {
  WriteRaw(R"({
    "good": {"t": "i", "v": 3},
    "tooBig": {"t": "i", "v": 2147483648},
    "wrongType": {"t": "i", "v": "3"},
    "unknownTag": {"t": "q", "v": 1},
    "notObject": 5,
    "hugeUnsigned": {"t": "l", "v": 18446744073709551615},
    "floatOverflow": {"t": "f", "v": 1e300},
    "text": {"t": "s", "v": "ok"}
  })");
  Preferences prefs(File());
  EXPECT_EQ(prefs.GetInt("good"), 3);
  EXPECT_EQ(prefs.GetString("text"), "ok");
  for (const char* key :
       {"tooBig", "wrongType", "unknownTag", "notObject", "hugeUnsigned", "floatOverflow"}) {
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  }
  EXPECT_EQ(log_.Count(LogType::Warning), 1);
}

// A writer process killed at an arbitrary moment leaves the previous file or the new one, whole.
TEST_F(PreferencesTest, CrashDuringWriteLeavesAWholeFile) {
  {
    Preferences prefs(File());
    ASSERT_TRUE(prefs.SetString("big", std::string(1 << 20, 'a')).ok());
    ASSERT_TRUE(prefs.SetInt("other", 42).ok());
  }
  for (int round = 0; round < 3; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Preferences prefs(File());
      for (int i = 0;; ++i) {
        prefs.SetString("big", std::string(1 << 20, i % 2 == 0 ? 'b' : 'a'));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 20 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    Preferences prefs(File());
    const std::string big = prefs.GetString("big");
    ASSERT_EQ(big.size(), size_t{1} << 20);
    EXPECT_TRUE(big.find_first_not_of(big[0]) == std::string::npos) << "a mixture of writes";
    EXPECT_EQ(prefs.GetInt("other"), 42);
  }
}

TEST_F(PreferencesTest, SharedStoreLivesInTheDataFolder) {
  Files::SetPersistentDataPath(dir_.path() / "data");
  Preferences::ResetShared();
  ASSERT_TRUE(Preferences::Shared().SetString("sdkToken", "t").ok());
  Preferences::ResetShared();
  EXPECT_EQ(Preferences::Shared().GetString("sdkToken"), "t");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "data" / "prefs.json"));
  Preferences::ResetShared();
}

}  // namespace
}  // namespace platform
