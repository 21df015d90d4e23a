#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/device.h"
#include "platform/core/host_plugins.h"
#include "sdk/host/engine_host.h"
#include "sdk/host/sdk_host.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_global.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_setting.h"
#include "tests/platform/core/log_capture.h"
#include "tests/sdk/fake_host.h"
#include "tests/support/temp_dir.h"

namespace {

using sdk::HostPlatform;
using sdk::ZylConfig;
using sdk::ZylSDKHttp;
using sdk::ZylServer;
using Channel = sdk::ZylEnum::ChannelType;
using Language = sdk::ZylEnum::LanguageType;
using Server = sdk::ZylEnum::ServerType;

struct ChannelCase {
  HostPlatform platform;
  std::string channel;
  std::string systemLanguage;
  bool isDebug;
  Channel expected;
  bool isChinese;
  Language language;
};

TEST(ZylConfigTest, ChannelDebugFlagRegionAndLanguage) {
  const ChannelCase cases[] = {
      {HostPlatform::Android, "DebugAndroid_TapTap", "English", true, Channel::Android_TapTap, true,
       Language::En},
      {HostPlatform::Android, "", "English", false, Channel::Android_Google, false, Language::En},
      {HostPlatform::Android, "Android_Google", "ChineseSimplified", false, Channel::Android_Google,
       false, Language::Zh_Hans},
      {HostPlatform::Android, "Android_Installr", "ChineseSimplified", false,
       Channel::Android_Installr, false, Language::En},
      {HostPlatform::Android, "Bogus", "Thai", false, Channel::Unknown, true, Language::Th},
      {HostPlatform::Android, "DebugBogus", "Indonesian", true, Channel::Unknown, true,
       Language::Id},
      {HostPlatform::IPhone, "Android_Google", "ChineseSimplified", false, Channel::IOS, true,
       Language::Zh_Hans},
      {HostPlatform::IPhone, "", "English", false, Channel::IOS, false, Language::En},
      {HostPlatform::Other, "DebugAndroid_Google", "ChineseTraditional", false, Channel::Unknown,
       false, Language::Zh_Hant},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel + " / " + c.systemLanguage);
    sdk_test::FakeHost host;
    host.bridge->platform = c.platform;
    host.bridge->channel = c.channel;
    host.bridge->language = c.systemLanguage;
    host.Reconfigure();
    EXPECT_EQ(ZylConfig::IsDebug(), c.isDebug);
    EXPECT_EQ(ZylConfig::Channel(), c.expected);
    EXPECT_EQ(ZylConfig::IsChinese(), c.isChinese);
    EXPECT_EQ(ZylConfig::Language(), c.language);
  }
}

TEST(ZylConfigTest, UnknownChannelIsLoggedAsError) {
  sdk_test::FakeHost host;
  host.bridge->channel = "Bogus";
  ZylConfig::Init();
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors.front(), "渠道类型解析失败Bogus");
}

TEST(ZylConfigTest, StoredLanguageWinsExceptOnInstallr) {
  sdk_test::FakeHost host;
  host.prefs->SetInt("kLanguage", static_cast<int32_t>(Language::Zh_Hans));
  host.Reconfigure();
  EXPECT_EQ(ZylConfig::Language(), Language::Zh_Hans);
  EXPECT_EQ(ZylConfig::LanguageSystem(), Language::En);

  host.bridge->channel = "Android_Installr";
  host.Reconfigure();
  EXPECT_EQ(ZylConfig::Language(), Language::En);
  EXPECT_EQ(host.prefs->GetInt("kLanguage"), static_cast<int32_t>(Language::Zh_Hans));
}

TEST(ZylConfigTest, SetLanguageStoresAndKeyDeletes) {
  sdk_test::FakeHost host;
  ZylConfig::SetLanguage(Language::Th, true);
  EXPECT_EQ(ZylConfig::Language(), Language::Th);
  EXPECT_EQ(host.prefs->GetInt("kLanguage"), static_cast<int32_t>(Language::Th));
  ZylConfig::SetLanguage(Language::Key, true);
  EXPECT_EQ(ZylConfig::Language(), Language::En);
  EXPECT_FALSE(host.prefs->HasKey("kLanguage"));
}

TEST(ZylConfigTest, DeviceIdIsExactly32CharactersAndNeedsPrivacyConsent) {
  sdk_test::FakeHost host;
  host.bridge->deviceId = std::string(40, 'a');
  ZylConfig::SetPrivacyAgreedProvider(nullptr);
  host.Reconfigure();
  EXPECT_EQ(ZylConfig::UDID(), std::string(32, '0'));

  ZylConfig::SetPrivacyAgreedProvider([] { return true; });
  ZylConfig::InitUDID();
  EXPECT_EQ(ZylConfig::UDID(), std::string(32, 'a'));

  host.bridge->deviceId = "abc";
  ZylConfig::InitUDID();
  EXPECT_EQ(ZylConfig::UDID(), "abc" + std::string(29, '0'));
  ZylConfig::SetPrivacyAgreedProvider(nullptr);
}

struct Handed {
  std::string url;
  std::string download;
  std::string name;
};

TEST(ZylServerTest, DevUsesTheLoopbackServerAndItsDownloadUrl) {
  sdk_test::FakeHost host;
  std::vector<Handed> handed;
  ZylServer::SetUrlReceiver([&](const std::string& module, const std::string& shortName,
                                const std::string& url, const std::string& download,
                                const std::string& name) {
    EXPECT_EQ(module, "sorrelgrove");
    EXPECT_EQ(shortName, "sg");
    handed.push_back({url, download, name});
  });
  ZylServer::InitServerType(Server::Dev);
  EXPECT_EQ(ZylServer::GetServerType(), Server::Dev);
  EXPECT_EQ(ZylSDKHttp::HttpURL, "http://127.0.0.1:20001/");
  EXPECT_FALSE(ZylSDKHttp::HttpOtherURL);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].url, "http://127.0.0.1:20001/");
  EXPECT_EQ(handed[0].download, "http://127.0.0.1:20001/");
  EXPECT_EQ(handed[0].name, "Dev");
  EXPECT_FALSE(host.prefs->HasKey("kServerZone"));
  ZylServer::SetUrlReceiver(nullptr);
}

struct ZoneCase {
  std::string channel;
  std::string language;
  std::optional<Server> storedZone;
};

TEST(ZylServerTest, ProductionAlwaysEndsOnTheInternationalZone) {
  const ZoneCase cases[] = {
      {"Android_TapTap", "ChineseSimplified", std::nullopt},  // China region: FormalCn first
      {"Android_Google", "English", std::nullopt},
      {"Android_Google", "English", Server::FormalCn},
      {"Android_Google", "English", Server::FormalGlobal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    sdk_test::FakeHost host;
    host.bridge->channel = c.channel;
    host.bridge->language = c.language;
    if (c.storedZone) {
      host.prefs->SetInt("kServerZone", static_cast<int32_t>(*c.storedZone));
    }
    host.Reconfigure();
    auto& settings = sdk::SdkSettings::Current();
    settings.servers["FormalCn"] = "https://cn.example.test:20001/";
    settings.servers["FormalGlobal"] = "https://global.example.test:20001/";
    settings.failover["FormalGlobal"] = "https://global2.example.test:20001/";
    std::vector<Handed> handed;
    ZylServer::SetUrlReceiver([&](const std::string&, const std::string&, const std::string& url,
                                  const std::string& download, const std::string& name) {
      handed.push_back({url, download, name});
    });
    ZylServer::InitServerType(Server::FormalGlobal);
    EXPECT_EQ(ZylServer::GetServerType(), Server::FormalGlobal);
    EXPECT_EQ(host.prefs->GetInt("kServerZone"), static_cast<int32_t>(Server::FormalGlobal));
    EXPECT_EQ(ZylSDKHttp::HttpURL, "https://global.example.test:20001/");
    EXPECT_EQ(ZylSDKHttp::HttpOtherURL, "https://global2.example.test:20001/");
    ASSERT_FALSE(handed.empty());
    for (const auto& h : handed) {
      EXPECT_EQ(h.url, "https://global.example.test:20001/");
      EXPECT_EQ(h.name, "FormalGlobal");
    }
    // Coming from FormalCn the values are handed over twice.
    const bool viaCn = c.storedZone == Server::FormalCn || c.channel == "Android_TapTap";
    EXPECT_EQ(handed.size(), viaCn ? 2u : 1u);
    ZylServer::SetUrlReceiver(nullptr);
  }
}

TEST(ZylServerTest, StoredZoneOtherThanProductionIsIgnored) {
  sdk_test::FakeHost host;
  sdk::SdkSettings::Current().servers["FormalGlobal"] = "https://global.example.test:20001/";
  host.prefs->SetInt("kServerZone", static_cast<int32_t>(Server::Dev));
  ZylServer::InitServerType(Server::FormalGlobal);
  EXPECT_EQ(ZylServer::GetServerType(), Server::FormalGlobal);
  EXPECT_EQ(ZylSDKHttp::HttpURL, "https://global.example.test:20001/");
  EXPECT_EQ(host.prefs->GetInt("kServerZone"), static_cast<int32_t>(Server::FormalGlobal));
}

TEST(ZylServerTest, EnvironmentWithoutAddressReportsEmptyServer) {
  sdk_test::FakeHost host;
  ZylServer::InitServerType(Server::Test);
  EXPECT_FALSE(ZylSDKHttp::HttpURL);
  EXPECT_TRUE(host.Logged("服务器地址为空"));

  sdk::SdkSettings::Current().servers["Test"] = "https://test.example.test:30001/";
  ZylServer::InitServerType(Server::Test);
  EXPECT_EQ(ZylSDKHttp::HttpURL, "https://test.example.test:30001/");
}

TEST(ZylServerTest, ChinaReviewServerMarksChinaReview) {
  sdk_test::FakeHost host;
  ASSERT_FALSE(ZylConfig::IsChinese());
  ZylServer::InitServerType(Server::CnReview);
  EXPECT_TRUE(ZylConfig::IsReviewCN());
  EXPECT_TRUE(ZylConfig::IsChinese());
  EXPECT_EQ(ZylConfig::LanguageSystem(), Language::Zh_Hans);
  EXPECT_EQ(ZylConfig::Language(), Language::En);
}

TEST(ZylServerTest, OnlyFormalZonesAreStored) {
  sdk_test::FakeHost host;
  ZylServer::ServerZone(Server::Dev);
  EXPECT_FALSE(host.prefs->HasKey("kServerZone"));
  EXPECT_TRUE(host.Logged("非正式服：Dev"));
  ZylServer::ServerZone(Server::FormalCn);
  EXPECT_EQ(ZylServer::ServerZone(), Server::FormalCn);
}

TEST(SdkSettingsTest, UrlSchemeRule) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"http://127.0.0.1:20001", "http://127.0.0.1:20001/"},
      {"http://localhost:8/x/", "http://localhost:8/x/"},
      {"https://services.example.test:20001/", "https://services.example.test:20001/"},
      {"HTTPS://Services.example.test", "HTTPS://Services.example.test/"},
      {"http://services.example.test:20001/", std::nullopt},
      {"ftp://127.0.0.1/", std::nullopt},
      {"https://user@host.example.test/", std::nullopt},
      {"https://host.example.test:99999/", std::nullopt},
      {"127.0.0.1:20001", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, expected] : cases) {
    std::string why;
    EXPECT_EQ(sdk::SdkSettings::CheckUrl(url, &why), expected) << url;
  }
}

TEST(SdkSettingsTest, CommandLineAndFile) {
  sdk_test::FakeHost host;
  testing_support::TempDir dir;
  const auto file = dir.path() / "sdk.json";
  std::ofstream(file) << R"({"servers": {"FormalGlobal": "https://g.example.test:20001"},
                            "failover": {"FormalGlobal": "http://g2.example.test:20001"},
                            "configHost": "https://cfg.example.test/"})";
  sdk::SdkSettings settings;
  std::vector<std::string> rest;
  std::string error;
  ASSERT_TRUE(settings.ApplyArgs(
      {"--headless", "--sdk-settings", file.string(), "--servers", "http://127.0.0.1:4000",
       "--server", "Test=https://t.example.test:30001", "--frames", "3"},
      &rest, &error))
      << error;
  EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--frames", "3"}));
  EXPECT_EQ(settings.servers["Dev"], "http://127.0.0.1:4000/");
  EXPECT_EQ(settings.servers["Test"], "https://t.example.test:30001/");
  EXPECT_EQ(settings.servers["FormalGlobal"], "https://g.example.test:20001/");
  EXPECT_FALSE(settings.failover.contains("FormalGlobal"));  // plain HTTP off loopback
  EXPECT_EQ(settings.configHost, "https://cfg.example.test/");

  EXPECT_FALSE(settings.ApplyArgs({"--server", "Test"}, &rest, &error));
  EXPECT_FALSE(settings.ApplyArgs({"--servers"}, &rest, &error));
}

// The channel and the bundle identifier belong to the engine's host: they pass through with
// their values and change no address.
TEST(SdkSettingsTest, HostOptionsPassThroughUntouched) {
  sdk_test::FakeHost host;
  sdk::SdkSettings settings;
  const sdk::SdkSettings defaults;
  std::vector<std::string> rest;
  std::string error;
  ASSERT_TRUE(settings.ApplyArgs(
      {"--channel", "DebugAndroid_Google", "--bundle-id", "com.example.other", "--headless"}, &rest,
      &error))
      << error;
  EXPECT_EQ(rest, (std::vector<std::string>{"--channel", "DebugAndroid_Google", "--bundle-id",
                                            "com.example.other", "--headless"}));
  EXPECT_EQ(settings.configHost, defaults.configHost);
  EXPECT_EQ(settings.downloadHost, defaults.downloadHost);
  EXPECT_EQ(settings.webHost, defaults.webHost);
  EXPECT_EQ(settings.servers, defaults.servers);
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

TEST(ZylEnumTest, NamesAndTests) {
  EXPECT_EQ(sdk::ZylEnum::Name(Channel::Android_4399), "Android_4399");
  EXPECT_EQ(sdk::ZylEnum::Name(Server::FormalGlobal), "FormalGlobal");
  EXPECT_EQ(sdk::ZylEnum::Name(static_cast<Server>(9)), "9");
  EXPECT_EQ(sdk::ZylEnum::ParseChannel("Android_HYKB"), Channel::Android_HYKB);
  EXPECT_FALSE(sdk::ZylEnum::ParseChannel("android_hykb"));
  EXPECT_EQ(sdk::ZylEnum::LanguageString(Language::Th), "ภาษาไทย");
  EXPECT_EQ(sdk::ZylEnum::ToTranslateString(Language::Zh_Hant), "Zh_Hans");
  for (int v = 0; v <= 8; ++v) {
    const auto st = static_cast<Server>(v);
    EXPECT_EQ(sdk::ZylEnum::IsFormal(st), st == Server::FormalGlobal || st == Server::FormalCn);
  }
  EXPECT_TRUE(sdk::ZylEnum::IsRateSupport(Channel::IOS, false));
  EXPECT_FALSE(sdk::ZylEnum::IsRateSupport(Channel::IOS, true));
  EXPECT_FALSE(sdk::ZylEnum::IsRateSupport(Channel::Android_HYKB, false));
}

}  // namespace

namespace {

class RecordingDelegate : public sdk::ZylSettingDelegate {
 public:
  std::vector<std::string>* events = nullptr;
  void OnAwoken() override { events->push_back("awoken"); }
};

TEST(ZylSettingTest, WakeUpOrder) {
  sdk_test::FakeHost host;
  host.bridge->channel = "Android_Google";  // a release build
  host.Reconfigure();
  std::vector<std::string> events;
  auto delegate = std::make_shared<RecordingDelegate>();
  delegate->events = &events;
  sdk::ZylSetting setting;
  setting.TargetFPS = 30;
  setting.zylSetting = delegate;
  setting.initDebugConsole = [&](bool on) { events.push_back(on ? "console on" : "console off"); };
  setting.setTargetFrameRate = [&](int fps) { events.push_back("fps " + std::to_string(fps)); };
  setting.Awake();
  EXPECT_EQ(events, (std::vector<std::string>{"console off", "fps 30", "awoken"}));
  EXPECT_FALSE(sdk::SdkLog::Enabled());
  EXPECT_EQ(sdk::ZylServer::GetServerType(), sdk::ZylEnum::ServerType::Dev);
  sdk::SdkLog::SetEnabled(true);
}

}  // namespace

namespace {

// The engine's own host bridge with this host's plug-ins.
TEST(EngineBridgeTest, ChannelAndPluginsFromTheEngineHost) {
  sdk_test::FakeHost host;
  platform::InstallHostPlugins(platform::HostBridge::Shared(), "DebugAndroid_TapTap",
                               platform::SignInStandIn::Shared());
  sdk::SdkHost::SetBridge(std::make_shared<sdk::EngineBridge>());
  host.Reconfigure();
  EXPECT_TRUE(ZylConfig::IsDebug());
  EXPECT_EQ(ZylConfig::Channel(), Channel::Android_TapTap);
  EXPECT_TRUE(sdk::ZylGlobal::IsWXInstalled());
  EXPECT_GE(sdk::ZylGlobal::Uptime(), 0);
  EXPECT_EQ(ZylConfig::AppVersion(), platform::Device::AppVersion());
  sdk::SdkHost::SetBridge(host.bridge);
}

}  // namespace

namespace {

bool EngineLogged(const platform_test::LogCapture& capture, const std::string& fragment) {
  for (const auto& message : capture.Messages()) {
    if (message.text.find(fragment) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// From the start until the settings component switches the log by the debug flag, lines wait:
// a release channel then writes none, not even the configuration's first use or an error, and
// the engine log is off for game code too; a debug channel writes them all.
TEST(SdkLogTest, AReleaseChannelWritesNoLineAtAll) {
  sdk_test::FakeHost host;
  struct Case {
    const char* channel;
    bool written;
  };
  for (const Case& c : {Case{"Android_Google", false}, Case{"DebugAndroid_Google", true}}) {
    SCOPED_TRACE(c.channel);
    platform_test::LogCapture engine;
    host.bridge->channel = c.channel;
    sdk::SdkLog::Hold();
    host.logs.clear();
    host.errors.clear();
    ZylConfig::Init();  // the first use: language, channel and region lines
    sdk::ZylSetting setting;
    setting.setTargetFrameRate = [](int) {};
    setting.Awake();
    sdk::SdkLog::Error("an error after the switch");
    platform::EngineLog::Log("a line of game code");
    EXPECT_EQ(host.Logged("当前渠道为：Android_Google"), c.written);
    EXPECT_EQ(host.Logged("an error after the switch"), c.written);
    EXPECT_EQ(EngineLogged(engine, "a line of game code"), c.written);
    if (!c.written) {
      EXPECT_TRUE(host.logs.empty()) << host.logs.front();
      EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    }
  }
  sdk::SdkLog::SetEnabled(true);
}

// Game code that logs through the engine log is masked as the SDK's own lines are.
TEST(SdkLogTest, TheEngineLogIsMaskedForGameCodeToo) {
  sdk_test::FakeHost host;
  platform_test::LogCapture engine;
  platform::EngineLog::Log("GET http://h/api?token=abc123&x=1");
  platform::EngineLog::Error(R"(reply {"code":0,"password":"hunter2"})");
  const auto messages = engine.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "GET http://h/api?token=***&x=1");
  EXPECT_EQ(messages[1].text, R"(reply {"code":0,"password":"***"})");
}

}  // namespace
