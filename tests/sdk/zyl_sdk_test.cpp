#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>

#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "sdk/host/sdk_host.h"
#include "sdk/sdk_settings.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_real_name_gate.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_setting.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "tests/sdk/sdk_world.h"
#include "tests/support/loopback_server.h"

namespace {

using sdk::ZylSDK;
using LoginType = sdk::ZylSDK::LoginType;
using ServerType = sdk::ZylEnum::ServerType;

// A bridge whose WeChat is installed (or not) and that records the plug-in calls.
class SignInBridge : public sdk_test::FakeBridge {
 public:
  bool weChat = false;
  std::vector<std::string> calls;
  sdk::HostValue CallStatic(const std::string& className, const std::string& method,
                            const std::vector<sdk::HostValue>& args) override {
    if (method == "isWXInstalled") {
      return sdk::HostValue::Bool(weChat);
    }
    if (className != "com.Zyl.Native") {
      calls.push_back(method);
    }
    return FakeBridge::CallStatic(className, method, args);
  }
};

// The services endpoints the orchestration calls, answering what a test scripts.
class ScriptedServices {
 public:
  ScriptedServices() {
    server_.server().Get(R"(/api/sg/(pid|zonesinfo|account/byid))",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           std::lock_guard lock(mutex_);
                           hits_.push_back(req.matches[1]);
                           res.set_content(replies_[req.matches[1]], "application/json");
                         });
    server_.server().Post(R"(/api/sg/rebind/(\w+))",
                          [this](const httplib::Request& req, httplib::Response& res) {
                            std::lock_guard lock(mutex_);
                            hits_.push_back("rebind/" + std::string(req.matches[1]));
                            res.set_content(replies_["rebind"], "application/json");
                          });
    server_.server().set_keep_alive_max_count(1);  // no idle connection holds up the stop
    server_.Start();
  }
  void Reply(const std::string& endpoint, const std::string& body) {
    std::lock_guard lock(mutex_);
    replies_[endpoint] = body;
  }
  std::vector<std::string> Hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  std::string Url() const { return server_.Url("/"); }

 private:
  testing_support::LoopbackServer server_;
  std::mutex mutex_;
  std::map<std::string, std::string> replies_;
  std::vector<std::string> hits_;
};

class ZylSDKTest : public testing::Test {
 protected:
  void SetUp() override {
    bridge_ = std::make_shared<SignInBridge>();
    sdk::SdkHost::SetBridge(bridge_);
    sdk::SdkSettings::Current().servers["Dev"] = services_.Url();
    sdk::ZylConfig::SetPrivacyAgreedProvider(ZylSDK::IsPrivacyAgree);
    Reconfigure("Android_Google", "English");
    services_.Reply("zonesinfo", R"({"code":0,"msg":"ok","data":{"info":{"FormalGlobal":true}}})");
    ZylSDK::onExitGame = [this] { ++exits_; };
    ZylSDK::onBuildSDK = [] {};
    ZylSDK::onPlayerID = [this](uint32_t a, uint32_t p) { playerIds_.emplace_back(a, p); };
  }
  void TearDown() override {
    ZylSDK::onExitGame = nullptr;
    ZylSDK::onBuildSDK = nullptr;
    ZylSDK::onPlayerID = nullptr;
    sdk::ZylRealNameGate::Set(nullptr);
    sdk::ZylConfig::SetPrivacyAgreedProvider(nullptr);
    ZylSDK::loginAccountDic.clear();
    ZylSDK::serverDic.reset();
  }
  void Reconfigure(const std::string& channel, const std::string& language) {
    bridge_->channel = channel;
    bridge_->language = language;
    world_.host.Reconfigure();
    sdk::ZylServer::InitServerType(ServerType::Dev);
  }
  sdk::PreferenceStore& Prefs() { return *world_.host.prefs; }
  void Build(bool loginNow) {
    ZylSDK::BuildSDK(loginNow, [this] { ++continued_; });
  }
  void Settle() {
    world_.RunUntil([] { return sdk::ZylSDKHttp::TasksInFlight() == 0; });
    world_.Frame();
  }

  sdk_test::SdkWorld world_;
  std::shared_ptr<SignInBridge> bridge_;
  ScriptedServices services_;
  int continued_ = 0;
  int exits_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> playerIds_;
};

TEST_F(ZylSDKTest, StoredStateReadsCurrentThenLegacyKeys) {
  struct Case {
    const char* name;
    std::function<void(sdk::PreferenceStore&)> store;
    uint32_t account;
    uint32_t player;
    std::string token;
    ZylSDK::AccountType kind;
  };
  const Case cases[] = {
      {"nothing stored", [](auto&) {}, 0, 0, "", ZylSDK::AccountType::AccountNone},
      {"legacy keys only",
       [](auto& p) {
         p.SetString("kAccount", "77");
         p.SetInt("kPlayerId", 5);
         p.SetString("kToken", "old-token");
       },
       77, 5, "old-token", ZylSDK::AccountType::AccountAccount},
      {"current keys win",
       [](auto& p) {
         p.SetString("kAccount", "77");
         p.SetString("sdkAccount", "88");
         p.SetString("kToken", "old");
         p.SetString("sdkToken", "new");
         p.SetInt("kGuest", 1);
       },
       88, 0, "new", ZylSDK::AccountType::AccountGuest},
      {"an account above 2^31 and a text that does not parse",
       [](auto& p) {
         p.SetString("sdkAccount", "4000000000");
         p.SetInt("sdkPlayerId", static_cast<int32_t>(4000000001u));
       },
       4000000000u, 4000000001u, "", ZylSDK::AccountType::AccountAccount},
      {"garbage reads as 0 but is still an account",
       [](auto& p) { p.SetString("sdkAccount", "12ab"); }, 0, 0, "",
       ZylSDK::AccountType::AccountAccount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.host.prefs = std::make_shared<sdk::MemoryPreferences>();
    sdk::SdkHost::SetPreferences(world_.host.prefs);
    c.store(Prefs());
    EXPECT_EQ(ZylSDK::Account(), c.account);
    EXPECT_EQ(ZylSDK::PlayerID(), c.player);
    EXPECT_EQ(ZylSDK::Token(), c.token);
    EXPECT_EQ(ZylSDK::AccountTypeNow(), c.kind);
  }

  // Guest(false) deletes only the current key: a legacy flag still marks a guest.
  Prefs().SetInt("kGuest", 1);
  ZylSDK::Guest(true);
  ZylSDK::Guest(false);
  EXPECT_TRUE(ZylSDK::IsGuest());
  // Clearing deletes the eight account keys and keeps the privacy choice.
  ZylSDK::Privacy(true);
  for (const char* key : {"sdkAccount", "kAccount", "sdkPlayerId", "kPlayerId", "sdkToken",
                          "kToken", "sdkGuest", "kGuest"}) {
    Prefs().SetString(key, "1");
  }
  ZylSDK::hasPassword = true;
  ZylSDK::loginAccountDic[LoginType::Phone] = "138";
  ZylSDK::serverDic.emplace();
  ZylSDK::ClearAccount();
  for (const char* key : {"sdkAccount", "kAccount", "sdkPlayerId", "kPlayerId", "sdkToken",
                          "kToken", "sdkGuest", "kGuest"}) {
    EXPECT_FALSE(Prefs().HasKey(key)) << key;
  }
  EXPECT_EQ(Prefs().GetInt("kPrivacy"), 1);
  EXPECT_FALSE(ZylSDK::hasPassword);
  EXPECT_TRUE(ZylSDK::loginAccountDic.empty());
  EXPECT_FALSE(ZylSDK::serverDic);
}

TEST_F(ZylSDKTest, TheGameHearsTheAccountStoredBeforeTheLogin) {
  ZylSDK::InvokeLogin(false, 88, 5, "t88");
  ASSERT_EQ(playerIds_.size(), 1u);
  EXPECT_EQ(playerIds_[0], std::make_pair(88u, 5u)) << "a fresh device";
  Prefs().SetString("sdkAccount", "77");
  ZylSDK::InvokeLogin(false, 88, 5, "t88");
  EXPECT_EQ(playerIds_[1], std::make_pair(77u, 5u));
  EXPECT_EQ(ZylSDK::Account(), 88u);
  EXPECT_EQ(ZylSDK::PlayerID(), 5u);
  EXPECT_EQ(ZylSDK::Token(), "t88");
  Settle();
}

TEST_F(ZylSDKTest, BuildSDKNeedsTheThreeCallbacksAndRunsTheContinuationOnce) {
  ZylSDK::onBuildSDK = nullptr;
  Build(true);
  EXPECT_TRUE(world_.host.Logged("需要实现onBuildSDK"));
  EXPECT_FALSE(ZylSDK::isBuildSDK);
  EXPECT_FALSE(world_.Visible("ZylSDK"));
  ZylSDK::onBuildSDK = [] {};

  // Only the legacy keys of a full account: logged in at once, the new keys written.
  Prefs().SetString("kAccount", "77");
  Prefs().SetInt("kPlayerId", 5);
  Prefs().SetString("kToken", "old-token");
  Build(true);
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(Prefs().GetString("sdkAccount"), "77");
  EXPECT_EQ(Prefs().GetInt("sdkPlayerId"), 5);
  EXPECT_EQ(Prefs().GetString("sdkToken"), "old-token");
  EXPECT_FALSE(world_.Visible("ZylSDK"));
  ZylSDK::InvokeNow();
  EXPECT_EQ(continued_, 1) << "a second InvokeNow runs nothing";

  // After a restart (loginNow false) the login panel shows even for a full account.
  Build(false);
  EXPECT_TRUE(world_.Visible("ZylSDKInit"));
  EXPECT_TRUE(world_.Visible("startBT"));
  EXPECT_EQ(continued_, 1);
  // A continuation that starts another login keeps that login's continuation.
  ZylSDK::BuildSDK(false, [this] {
    ++continued_;
    ZylSDK::BuildSDK(false, [this] { continued_ += 10; });
  });
  ZylSDK::InvokeNow();
  EXPECT_EQ(continued_, 2);
  ZylSDK::InvokeNow();
  EXPECT_EQ(continued_, 12);
  Settle();
}

TEST_F(ZylSDKTest, AnAccountWithoutPlayerIdFetchesItFirst) {
  Prefs().SetString("sdkAccount", "77");
  Prefs().SetString("sdkToken", "t77");
  services_.Reply("pid", R"({"code":3,"msg":"error"})");
  Build(true);
  EXPECT_TRUE(sdk::ZylLoading::IsOpen("SDK获取playerID"));
  Settle();
  EXPECT_FALSE(sdk::ZylLoading::IsOpen("SDK获取playerID"));
  EXPECT_EQ(sdk::ZylTip::View()->tipLiteText->text(),
            sdk::ZylTranslate::Translate("WebResponseCodeAuthFail"));
  EXPECT_TRUE(world_.Visible("ZylSDK")) << "the panel root stays, without a panel";
  EXPECT_FALSE(world_.Visible("ZylSDKInit"));
  EXPECT_EQ(continued_, 0);

  services_.Reply("pid", R"({"code":0,"msg":"ok","data":{"player_id":1000077}})");
  Build(true);
  Settle();
  EXPECT_EQ(ZylSDK::PlayerID(), 1000077u);
  EXPECT_EQ(continued_, 1);
  Settle();
  const auto hits = services_.Hits();
  EXPECT_EQ(std::count(hits.begin(), hits.end(), "pid"), 2);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), "zonesinfo"), 1);
}

TEST_F(ZylSDKTest, ZonesOfTheAccountDecideTheZoneButton) {
  struct Case {
    const char* info;
    const char* language;
    bool shown;
  };
  const Case cases[] = {
      {R"({"FormalGlobal":true,"FormalCn":true})", "English", true},
      {R"({"FormalGlobal":true,"FormalCn":false})", "English", false},
      {R"({"FormalGlobal":true,"FormalCn":false})", "ChineseSimplified", true},
      {R"({"FormalGlobal":true,"Dev":true,"Nowhere":true})", "English", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    Reconfigure("Android_Google", c.language);
    services_.Reply("zonesinfo",
                    std::string(R"({"code":0,"msg":"ok","data":{"info":)") + c.info + "}}");
    ZylSDK::InvokeLogin(false, 88, 5, "t");
    Settle();
    ASSERT_TRUE(ZylSDK::serverDic);
    EXPECT_EQ(ZylSDK::ShowServerChange(), c.shown);
  }
  EXPECT_EQ(ZylSDK::serverDic->size(), 2u) << "only ServerType names are kept";
  // A failed fetch leaves the zones as they were; a guest has none.
  services_.Reply("zonesinfo", R"({"code":1,"msg":"error"})");
  ZylSDK::InvokeLogin(false, 88, 5, "t");
  Settle();
  EXPECT_EQ(ZylSDK::serverDic->size(), 2u);
  ZylSDK::InvokeLogin(true, 88, 5, "t");
  EXPECT_FALSE(ZylSDK::serverDic);
  EXPECT_FALSE(ZylSDK::ShowServerChange());
}

TEST_F(ZylSDKTest, BoundLoginsAndTheirFallbackTexts) {
  Prefs().SetString("sdkAccount", "88");
  Prefs().SetString("sdkToken", "t88");
  services_.Reply("account/byid", R"({"code":0,"msg":"ok","data":{"has_password":true,
      "mobile":"13800000000","email":"","wechat_openid":"wx1",
      "facebook_name":"","facebook_id":"fb1",
      "google_name":"","google_email":"","google_id":"g1"}})");
  bool result = false;
  ZylSDK::CheckLoginAccount([&result](bool ok) { result = ok; });
  Settle();
  EXPECT_TRUE(result);
  EXPECT_TRUE(ZylSDK::hasPassword);
  EXPECT_EQ(ZylSDK::loginAccountDic,
            (std::map<LoginType, std::string>{{LoginType::Phone, "13800000000"},
                                              {LoginType::Wechat, "wx1"},
                                              {LoginType::Facebook, "fb1"}}))
      << "an empty google_email present hides google_id";
  EXPECT_TRUE(ZylSDK::IsLinkWithLoginType(LoginType::Phone));
  EXPECT_FALSE(ZylSDK::IsLinkWithLoginType(LoginType::Email));
  EXPECT_FALSE(world_.host.Logged("13800000000")) << "the reply's log is masked";

  services_.Reply("account/byid", R"({"code":0,"msg":"ok","data":{"google_name":"","google_id":"g1",
      "facebook_id":"fb-no-name"}})");
  ZylSDK::CheckLoginAccount([&result](bool ok) { result = ok; });
  Settle();
  EXPECT_EQ(ZylSDK::loginAccountDic, (std::map<LoginType, std::string>{{LoginType::Google, "g1"}}));

  services_.Reply("account/byid", R"({"code":104,"msg":"error"})");
  ZylSDK::CheckLoginAccount([&result](bool ok) { result = ok; });
  Settle();
  EXPECT_FALSE(result);
  EXPECT_EQ(sdk::ZylTip::View()->tipLiteText->text(),
            sdk::ZylTranslate::Translate("WCodeTokenIsNotValid"));

  // The account centre opens only after the bound logins are in.
  bool opened = true;
  ZylSDK::ShowAccount([&opened](bool ok) { opened = ok; });
  Settle();
  EXPECT_FALSE(opened);
  services_.Reply("account/byid", R"({"code":0,"msg":"ok","data":{"has_password":false}})");
  ZylSDK::ShowAccount([&opened](bool ok) { opened = ok; });
  Settle();
  EXPECT_TRUE(opened);
  EXPECT_FALSE(ZylSDK::isBuildSDK);
  EXPECT_TRUE(world_.Visible("ZylSDKAccount"));
  EXPECT_EQ(world_.TextAt("ZylSDKAccount/content/titleText"),
            sdk::ZylTranslate::Translate("sdkAccountCenter"));
  world_.Tap("ZylSDKAccount/content/closeBT");
  EXPECT_FALSE(world_.Visible("ZylSDK"));
}

TEST_F(ZylSDKTest, RelinkReportsFailuresAndReloadsTheAccountCentreOnSuccess) {
  Prefs().SetString("sdkAccount", "88");
  Prefs().SetString("sdkToken", "t88");
  services_.Reply("rebind", R"({"code":102,"msg":"error"})");
  ZylSDK::Relink(LoginType::Email, "me@farm.test", 1234, "secret1");
  EXPECT_TRUE(sdk::ZylLoading::IsOpen("SDK重新绑定"));
  Settle();
  EXPECT_EQ(sdk::ZylTip::View()->tipLiteText->text(),
            sdk::ZylTranslate::Translate("WCodeMobileVerificationCodeError"));
  EXPECT_FALSE(world_.Visible("ZylSDKAccount"));

  services_.Reply("rebind", R"({"code":0,"msg":"ok"})");
  services_.Reply("account/byid", R"({"code":0,"msg":"ok","data":{"email":"me@farm.test"}})");
  ZylSDK::Relink(LoginType::Email, "me@farm.test", 1234, "secret1");
  Settle();
  Settle();
  EXPECT_TRUE(world_.Visible("ZylSDKAccount"));
  EXPECT_TRUE(ZylSDK::IsLinkWithLoginType(LoginType::Email));
  EXPECT_TRUE(sdk::ZylLoading::OpenIds().empty());
  EXPECT_EQ(services_.Hits().front(), "rebind/email");
  EXPECT_FALSE(world_.host.Logged("me@farm.test"));
}

TEST_F(ZylSDKTest, LoginTypesOfferedByRegionLanguageChannelAndReview) {
  struct Case {
    const char* channel;
    const char* language;
    bool weChat;
    bool review;
    std::vector<LoginType> offered;
    float height;  // of the login panel with nothing stored
  };
  using L = LoginType;
  const Case cases[] = {
      {"Android_Google", "English", false, false, {L::Google, L::Facebook, L::Email}, 600},
      {"Android_Google",
       "ChineseSimplified",
       true,
       false,
       {L::Phone, L::Wechat, L::Google, L::Facebook, L::Email},
       800},
      {"Android_Google", "English", true, true, {L::Email}, 600},
      {"Android_TapTap", "English", false, false, {L::Phone, L::Wechat, L::Google, L::Email}, 700},
      {"Android_MMY", "English", true, false, {L::Phone, L::Email}, 600},
      {"Android_Installr",
       "ChineseSimplified",
       false,
       false,
       {L::Phone, L::Google, L::Facebook, L::Email},
       700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + c.language);
    bridge_->weChat = c.weChat;
    Reconfigure(c.channel, c.language);
    sdk::ZylConfig::SetIsReview(c.review);
    std::vector<LoginType> offered;
    for (LoginType lt : ZylSDK::kLoginTypes) {
      if (ZylSDK::IsLoginTypeEnable(lt)) {
        offered.push_back(lt);
      }
    }
    EXPECT_EQ(offered, c.offered);
    ZylSDK::sdk()->initUI->BuildInitUI();
    EXPECT_FLOAT_EQ(ZylSDK::sdk()->initUI->ContentHeight(), c.height);
    sdk::ZylConfig::SetIsReview(false);
  }
  // A bound login is always offered; a type outside the five is not.
  ZylSDK::loginAccountDic[LoginType::Facebook] = "fb";
  EXPECT_TRUE(ZylSDK::IsLoginTypeEnable(LoginType::Facebook));
  EXPECT_FALSE(ZylSDK::IsLoginTypeEnable(LoginType::All));
  EXPECT_TRUE(world_.host.Logged("新登录类型：All"));
}

TEST_F(ZylSDKTest, LoginByTypeStartsTheRightSignIn) {
  Build(false);
  ZylSDK::LoginWithType(LoginType::Wechat);
  EXPECT_EQ(sdk::ZylTip::View()->tipLiteText->text(), sdk::ZylTranslate::Translate("sdkNoWechat"));
  bridge_->weChat = true;
  ZylSDK::LoginWithType(LoginType::Wechat);
  ZylSDK::LoginWithType(LoginType::Google);
  EXPECT_EQ(bridge_->calls, (std::vector<std::string>{"LoginWX", "LoginGoogle"}));
  ZylSDK::LoginWithType(LoginType::Phone);
  EXPECT_TRUE(world_.Visible("ZylSDKPhone"));
  ZylSDK::LoginWithType(LoginType::Email);
  EXPECT_TRUE(world_.Visible("ZylSDKEmail"));
  EXPECT_FALSE(world_.Visible("ZylSDKPhone")) << "one SDK panel at a time";
  ZylSDK::LoginWithType(LoginType::None);
  EXPECT_TRUE(playerIds_.empty()) << "nothing stored: nothing to log in with";
  ZylSDK::LoginWithType(LoginType::All);
  EXPECT_TRUE(world_.host.Logged("新登录类型：All"));
  // Facebook's loading label closes when the sign-in client answers (here at once).
  ZylSDK::LoginWithType(LoginType::Facebook);
  EXPECT_FALSE(sdk::ZylLoading::IsOpen("SDK脸书登陆"));
}

// A compliance kit that answers what a test scripts and records which panel it was asked for.
class ScriptedGate : public sdk::ZylRealNameGate {
 public:
  int32_t recordCode = 0;
  std::string idNumber = "110105194912310021";
  std::string realName = "张三";
  bool adult = true;
  std::vector<std::string> asked;
  std::function<void(bool)> identifyDone;
  std::function<void()> minorsBack;

  void Init() override { asked.push_back("Init"); }
  bool IsChild(const std::string&) override { return !adult; }
  bool CanPlay(const std::string&) override { return adult; }
  void GetRealNameAuthInfo(uint32_t, RecordCallback callback) override {
    asked.push_back("record");
    callback(recordCode == 0 ? idNumber : "", recordCode == 0 ? realName : "", recordCode);
  }
  void BuildIdentifyUI(std::function<void(bool)> done) override {
    asked.push_back("identify");
    identifyDone = std::move(done);
  }
  void BuildAntiIndulgenceUI(std::function<void()> back) override {
    asked.push_back("minors");
    minorsBack = std::move(back);
  }
  void BuildAntiIndulgenceInfoUI(std::function<void(bool)>) override { asked.push_back("info"); }
};

TEST_F(ZylSDKTest, TheRealNameGateInTheChinaRegion) {
  auto gate = std::make_shared<ScriptedGate>();
  // Outside the China region no gate applies, installed or not.
  sdk::ZylRealNameGate::Set(gate);
  Build(false);
  ZylSDK::InvokeLogin(true, 1, 2, "t");
  EXPECT_EQ(continued_, 1);
  EXPECT_TRUE(gate->asked.empty());

  Reconfigure("Android_TapTap", "ChineseSimplified");  // not a Play build: the China region
  ASSERT_TRUE(ZylSDK::NeedAntiIndulgence());
  struct Case {
    const char* name;
    int32_t recordCode;
    bool adult;
    std::vector<std::string> asked;
    int continued;  // after the flow, counted from the case's start
  };
  const Case cases[] = {
      {"an identified adult plays", 0, true, {"record", "Init"}, 1},
      {"an identified minor is kept out", 0, false, {"record", "Init", "minors"}, 0},
      {"without a record the identity panel comes first",
       1,
       true,
       {"record", "Init", "identify"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gate->asked.clear();
    gate->recordCode = c.recordCode;
    gate->adult = c.adult;
    ZylSDK::identifyName.clear();
    const int before = continued_;
    Build(false);
    ZylSDK::InvokeLogin(true, 1, 2, "t");
    EXPECT_EQ(gate->asked, c.asked);
    EXPECT_EQ(continued_ - before, c.continued);
    EXPECT_FALSE(sdk::ZylLoading::IsOpen("SDK登陆成功"));
  }
  EXPECT_TRUE(ZylSDK::isChild) << "the minor's record";
  // The minors panel leads back to the login panel.
  gate->adult = false;
  gate->recordCode = 0;
  Build(false);
  ZylSDK::InvokeLogin(true, 1, 2, "t");
  gate->minorsBack();
  EXPECT_TRUE(world_.Visible("ZylSDKInit"));
  // The identity panel: closed leads to the login panel, identified goes on to the age rule.
  gate->recordCode = 1;
  gate->adult = true;
  ZylSDK::identifyName.clear();
  const int before = continued_;
  Build(false);
  ZylSDK::InvokeLogin(true, 1, 2, "t");
  gate->identifyDone(false);
  EXPECT_TRUE(world_.Visible("ZylSDKInit"));
  EXPECT_EQ(continued_, before);
  gate->identifyDone(true);
  EXPECT_EQ(continued_, before + 1);

  // The channels that carry their own check pass without the gate.
  Reconfigure("Android_4399", "ChineseSimplified");
  gate->asked.clear();
  Build(false);
  ZylSDK::InvokeLogin(true, 1, 2, "t");
  EXPECT_TRUE(gate->asked.empty());
  EXPECT_EQ(continued_, before + 2);

  // Until a kit is installed, the China region passes too.
  sdk::ZylRealNameGate::Set(nullptr);
  Reconfigure("Android_TapTap", "ChineseSimplified");
  Build(false);
  ZylSDK::InvokeLogin(true, 1, 2, "t");
  EXPECT_EQ(continued_, before + 3);
}

// The wake-up gives the configuration the login state's privacy answer before anything else,
// so the device id reaches the guest account; without it every device asked as 32 "0".
TEST(ZylSettingPrivacyTest, TheWakeUpGivesTheDeviceIdToTheGuestAccount) {
  sdk_test::FakeHost host;
  host.bridge->deviceId = "device-0042";
  sdk::ZylConfig::SetPrivacyAgreedProvider(nullptr);
  host.Reconfigure();  // something read the configuration before the wake-up
  sdk::ZylSetting setting;
  setting.setTargetFrameRate = [](int) {};
  setting.Awake();
  EXPECT_EQ(sdk::ZylConfig::UDID(), "device-0042" + std::string(21, '0'));
  sdk::ZylConfig::SetPrivacyAgreedProvider(nullptr);
}

}  // namespace
