#include "platform/core/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/clipboard.h"
#include "platform/core/files.h"
#include "platform/core/url_opener.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(DeviceTest, AppIdentityAndPlatform) {
  EXPECT_EQ(Device::BundleId(), "com.sorrelgrove.farm");
  EXPECT_FALSE(Device::AppVersion().empty());
  EXPECT_EQ(Device::Platform(), "Android");
  Device::SetBundleId("com.example.other");
  EXPECT_EQ(Device::BundleId(), "com.example.other");
  Device::SetBundleId("com.sorrelgrove.farm");
}

TEST(DeviceTest, LocalesReadAsLanguages) {
  const struct {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},
      {"de_DE@euro", SystemLanguage::German},
      {"id_ID", SystemLanguage::Indonesian},
      {"th_TH.UTF-8", SystemLanguage::Thai},
      {"vi", SystemLanguage::Vietnamese},
      {"ar_EG", SystemLanguage::Arabic},
      {"ja_JP.eucJP", SystemLanguage::Japanese},
      {"ko_KR", SystemLanguage::Korean},
      {"fr_CA", SystemLanguage::French},
      {"es_MX", SystemLanguage::Spanish},
      {"ru_RU", SystemLanguage::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
  }
}

TEST(DeviceTest, EnvironmentPrecedence) {
  const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  const std::string copies[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                                 saved[2] ? saved[2] : ""};
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "th_TH.UTF-8", 1);
  EXPECT_EQ(Device::GetSystemLanguage(), SystemLanguage::Thai);
  ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
  EXPECT_EQ(Device::GetSystemLanguage(), SystemLanguage::ChineseTraditional);
  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
  EXPECT_EQ(Device::GetSystemLanguage(), SystemLanguage::English);
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i] != nullptr) {
      ::setenv(names[i], copies[i].c_str(), 1);
    }
  }
}

TEST(DeviceTest, DeviceIdIsRandomPerInstallationAndPersisted) {
  platform_test::LogCapture log;
  testing_support::TempDir dir;
  Files::SetPersistentDataPath(dir.path() / "one");
  const std::string first = Device::DeviceId();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(Device::DeviceId(), first);
  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "one" / "device-id").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  Files::SetPersistentDataPath(dir.path() / "two");
  const std::string second = Device::DeviceId();
  EXPECT_NE(second, first) << "another installation has another id";

  Files::SetPersistentDataPath(dir.path() / "one");
  EXPECT_EQ(Device::DeviceId(), first) << "read back from the installation's file";

  for (const char* stored : {"not-an-id", "0123456789ABCDEF0123456789ABCDEF", ""}) {
    Files::SetPersistentDataPath(dir.path() / stored);
    std::filesystem::create_directories(dir.path() / stored);
    std::ofstream(dir.path() / stored / "device-id") << stored;
    Files::SetPersistentDataPath(dir.path() / "three");
    Device::DeviceId();  // moves the cache away
    Files::SetPersistentDataPath(dir.path() / stored);
    const std::string replaced = Device::DeviceId();
    EXPECT_NE(replaced, stored);
    EXPECT_EQ(replaced.size(), 32u);
  }
}

TEST(ClipboardTest, InProcessAndRoutedToABackend) {
  Clipboard::SetText("share code 123");
  EXPECT_EQ(Clipboard::Text(), "share code 123");
  std::string system = "from the system";
  Clipboard::SetBackend([&] { return system; }, [&](const std::string& text) { system = text; });
  EXPECT_EQ(Clipboard::Text(), "from the system");
  Clipboard::SetText("written");
  EXPECT_EQ(system, "written");
  Clipboard::SetBackend({}, {});
  EXPECT_EQ(Clipboard::Text(), "share code 123");
}

TEST(UrlOpenerTest, OnlyWebAddressesReachTheHandler) {
  std::vector<std::string> opened;
  UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return Status::Ok();
  });
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/update/com.sorrelgrove.farm.html?channel=Android&st=Dev", true},
      {"http://127.0.0.1:20001/rate", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
      {"-x https://example.com", false},
      {"mailto:someone@example.com", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlOpener::Open(c.url).ok(), c.allowed) << c.url;
  }
  EXPECT_EQ(opened, (std::vector<std::string>{cases[0].url, cases[1].url}));
  UrlOpener::SetHandler({});
}

}  // namespace
}  // namespace platform
