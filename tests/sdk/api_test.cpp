#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "sdk/host/log_mask.h"
#include "sdk/loading_hook.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "standin/servers/game_server.h"
#include "standin/servers/servers_app.h"
#include "tests/sdk/fake_host.h"
#include "tests/support/temp_dir.h"

namespace {

using sdk::Json;
using sdk::ZylSDKHttp;
using HttpCode = sdk::ZylSDKHttp::HttpCode;

// The keys come out in the order the Json type iterates them. The expectations start with mobile
// before code, so they hold only for a type that keeps insertion order; a sorted one would put
// code first.
std::vector<std::string> Keys(const Json& body) {
  std::vector<std::string> keys;
  for (const auto& item : body.items()) {
    keys.push_back(item.key());
  }
  return keys;
}

using Strings = std::vector<std::string>;

TEST(CatalogueBodiesTest, KeyOrderAndValueTypes) {
  sdk_test::FakeHost host;
  // The account number is above 2147483647 on purpose. If it passed through a signed 32-bit
  // integer, the body would show -1294967295 instead.
  sdk::IdentityHook::Set([] { return sdk::SdkIdentity{"tok", 3000000001u, true}; });

  // The first flag adds guestID and token for linking the guest, the second chooses mobile over
  // email. The login body below, with true and false, shows that the two are independent.
  const Json signup = ZylSDKHttp::SignupBody(true, true, "+86 138", 123456, "secret1");
  EXPECT_EQ(Keys(signup), (Strings{"mobile", "code", "password", "module", "guestID", "token"}));
  EXPECT_TRUE(signup["code"].is_number_integer());
  EXPECT_EQ(signup["guestID"].dump(), "3000000001");
  EXPECT_EQ(signup["module"], "sorrelgrove");
  EXPECT_EQ(Keys(ZylSDKHttp::SignupBody(false, false, "a@b.test", 1, "p")),
            (Strings{"email", "code", "password", "module"}));
  EXPECT_EQ(Keys(ZylSDKHttp::LoginBody(true, false, "a@b.test", "p")),
            (Strings{"email", "password", "module", "guestID", "token"}));
  EXPECT_EQ(Keys(ZylSDKHttp::ForgetBody(false, true, "1", 2, "p")),
            (Strings{"mobile", "code", "newPassword", "module"}));
  // A code of 0 and an empty password stand for "not given", and neither key is sent; the token is
  // there even so.
  EXPECT_EQ(Keys(ZylSDKHttp::ReLinkBody("138", 0, "")), (Strings{"account", "user_id", "token"}));
  const Json relink = ZylSDKHttp::ReLinkBody("138", 42, "pw");
  EXPECT_EQ(Keys(relink), (Strings{"account", "user_id", "token", "verify_code", "password"}));
  EXPECT_TRUE(relink["verify_code"].is_number_integer());
  EXPECT_EQ(relink["user_id"].dump(), "3000000001");
  EXPECT_EQ(Keys(ZylSDKHttp::VerifyCodeBody(true, "1", "register")), (Strings{"mobile", "usage"}));

  host.bridge->language = "Thai";
  // The body is built only after Reconfigure, so that the changed bridge language is in force.
  // Only the email form carries a language, as a bare number without quotes.
  host.Reconfigure();
  const Json email = ZylSDKHttp::VerifyCodeBody(false, "a@b.test", "rebind");
  EXPECT_EQ(Keys(email), (Strings{"email", "usage", "language"}));
  EXPECT_EQ(email["language"].dump(), "6");
}

TEST(CatalogueUrlsTest, QueryValuesAreEncoded) {
  sdk_test::FakeHost host;
  ZylSDKHttp::HttpURL = "http://127.0.0.1:9/";
  // The base ends in a slash and the path begins with one, yet the result has a single slash
  // before api.
  EXPECT_EQ(ZylSDKHttp::ApiURL("/pid"), "http://127.0.0.1:9/api/sg/pid");
  // Encoding works on UTF-8 bytes, so ü becomes the two escapes %C3%BC. A plus sign has to be
  // escaped because servers commonly read a raw one in a query as a space.
  EXPECT_EQ(ZylSDKHttp::QueryValue("a+b&c=d e/ü"), "a%2Bb%26c%3Dd%20e%2F%C3%BC");
  EXPECT_EQ(ZylSDKHttp::ShortenURL("http://x.test/?a=1&b=2"),
            "http://127.0.0.1:20001/d/action/shorten?url=http%3A%2F%2Fx.test%2F%3Fa%3D1%26b%3D2");
  EXPECT_EQ(ZylSDKHttp::HttpReviewURL(),
            "http://127.0.0.1:20001/com.sorrelgrove.farm/Android_Google/review.json");
}

TEST(ErrorCodeTest, NamesAndUnnamedValues) {
  EXPECT_EQ(ZylSDKHttp::ErrorCodeName(0), "WCodeSuccess");
  EXPECT_EQ(ZylSDKHttp::ErrorCodeName(137), "WCodeCDKeyUsed");
  EXPECT_EQ(ZylSDKHttp::ErrorCodeName(150), "WCodeGoogleAccountExist");
  // A value without a name comes back as its decimal text, negative ones included, so a message
  // can still show it.
  EXPECT_EQ(ZylSDKHttp::ErrorCodeName(109), "109");
  EXPECT_EQ(ZylSDKHttp::ErrorCodeName(-7), "-7");
  EXPECT_EQ(ZylSDKHttp::AllErrorCodes().size(), 34u);
  // A fractional code loses its fraction, so 137.9 gives 137. Text and numbers beyond 32 bits give
  // an empty optional, which is not the same as code 0: an optional holding 0 would count as true
  // here.
  EXPECT_EQ(ZylSDKHttp::ReplyCode(Json::parse(R"({"code":137.9})")), 137);
  EXPECT_FALSE(ZylSDKHttp::ReplyCode(Json::parse(R"({"code":"0"})")));
  EXPECT_FALSE(ZylSDKHttp::ReplyCode(Json::parse(R"({"code":1e12})")));
}

TEST(LogMaskTest, SecretsNeverReachTheLog) {
  const std::pair<std::string, std::string> cases[] = {
      {"ZylSDK,Get:http://h/api/sg/account/byid?user_id=5&token=abc123",
       "ZylSDK,Get:http://h/api/sg/account/byid?user_id=5&token=***"},
      {R"({"code":0,"msg":"ok","data":{"user_id":1,"token":"t0k"}})",
       R"({"code":0,"msg":"ok","data":{"user_id":1,"token":"***"}})"},
      {R"({"mobile":"1","password":"hunter2","code":123456})",
       R"({"mobile":"***","password":"***","code":***})"},
      {R"({"ID":"11010519491231002X","realName":"张三"})", R"({"ID":"***","realName":"***"})"},
      {R"({"code":"wx-auth-code","idToken":"g","fbToken":"f","verify_code":99})",
       R"({"code":"***","idToken":"***","fbToken":"***","verify_code":***})"},
      {"?code=777&a=1", "?code=***&a=1"},
  };
  for (const auto& [text, masked] : cases) {
    // Strings keep their quotes around the stars and numbers lose theirs to nothing but stars, so
    // a masked number is no longer valid JSON. A reply's code 0 stays readable, while the
    // six-digit code 123456 is masked.
    EXPECT_EQ(sdk::MaskForLog(text), masked);
  }
  sdk_test::FakeHost host;
  // The caller passes the plain line; masking happens inside Log, before the host receives it.
  sdk::SdkLog::Log("ZylSDK,Post:http://h/?token=zzz");
  EXPECT_EQ(host.logs.back(), "ZylSDK,Post:http://h/?token=***");
}

// Every endpoint of the catalogue against the stand-in services server.
class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::ServersApp::Options options;
    options.dataDir = dir_.path();
    // Port 0 lets the system pick a free port, so BaseUrl can be used only after Start has
    // succeeded.
    options.port = 0;
    std::string error;
    ASSERT_TRUE(app_.Start(options, &error)) << error;
    // The Dev entry has to hold the server's address before InitServerType selects Dev further
    // down.
    sdk::SdkSettings::Current().servers["Dev"] = app_.BaseUrl();
    sdk::SdkSettings::Current().webHost = app_.BaseUrl();
    sdk::ZylConfig::SetPrivacyAgreedProvider([] { return true; });
    host_.Reconfigure();
    sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
    // The hook reads identity_ at the moment it is called, so assigning to the member is enough to
    // change who the next request acts for.
    sdk::IdentityHook::Set([this] { return identity_; });
  }
  void TearDown() override { sdk::ZylConfig::SetPrivacyAgreedProvider(nullptr); }

  // Runs one call to its end and returns its outcome.
  std::pair<HttpCode, Json> Call(const std::function<void(ZylSDKHttp::Callback)>& start) {
    // An empty optional means that the callback has not run. The loop gives up after ten seconds
    // and reports TimeOut with a null payload, so a lost reply fails the test instead of hanging
    // it.
    std::optional<std::pair<HttpCode, Json>> result;
    start([&result](HttpCode code, const Json& payload) { result.emplace(code, payload); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ZylSDKHttp::Step(0.01);
    }
    EXPECT_TRUE(result);
    return result.value_or(std::make_pair(HttpCode::TimeOut, Json()));
  }
  int32_t Code(const std::function<void(ZylSDKHttp::Callback)>& start) {
    auto [outcome, reply] = Call(start);
    // A refusal by the server still arrives as HttpCode::OK, with the reason in the reply's own
    // code; -1 stands for a reply without one.
    EXPECT_EQ(outcome, HttpCode::OK);
    return ZylSDKHttp::ReplyCode(reply).value_or(-1);
  }
  void TakeLogin(const Json& reply, bool guest) {
    auto login = ZylSDKHttp::ReadLoginData(reply);
    // On a reply without login data the helper returns here and identity_ keeps its previous
    // account.
    ASSERT_TRUE(login) << reply.dump();
    identity_ = {login->token, login->user_id, guest};
  }
  int32_t LastCode(const std::string& address) {
    std::ifstream outbox(dir_.path() / "outbox.txt");
    std::string line;
    std::string found;
    while (std::getline(outbox, line)) {
      // The space after the address keeps a longer address with the same beginning from matching.
      // Later lines overwrite earlier finds, so the newest code wins.
      if (line.rfind(address + " ", 0) == 0) {
        // The code is whatever follows the last space, which still works for a phone number that
        // contains a space itself.
        found = line.substr(line.rfind(' ') + 1);
      }
    }
    return found.empty() ? -1 : std::stoi(found);
  }

  // Members are destroyed in reverse order, so the server goes before the directory that holds its
  // data.
  testing_support::TempDir dir_;
  sdk_test::FakeHost host_;
  standin::ServersApp app_;
  sdk::SdkIdentity identity_;
};

TEST_F(EndToEndTest, GuestLinksAPhoneAndUsesEveryService) {
  using Z = ZylSDKHttp;
  auto [code, guest] = Call([](auto cb) { Z::GetGuestAccount(cb); });
  ASSERT_EQ(code, HttpCode::OK);
  ASSERT_EQ(Z::ReplyCode(guest), 0);
  TakeLogin(guest, true);
  const uint32_t guestId = identity_.account;

  // Tokens are checked on every call that acts for an account.
  const auto saved = identity_;
  // Only the token is replaced, so the 3 comes from the token check and not from an unknown
  // account.
  identity_.token = "forged";
  EXPECT_EQ(Code([](auto cb) { Z::GetPlayerId(cb); }), 3);
  identity_ = saved;
  auto [pidCode, pid] = Call([](auto cb) { Z::GetPlayerId(cb); });
  EXPECT_EQ(Z::ReplyData(pid)->at("player_id"), guestId + 1000000);

  auto [zonesCode, zones] = Call([](auto cb) { Z::GetServerZoneInfo(cb); });
  EXPECT_EQ(Z::ReplyData(zones)->at("info").at("FormalGlobal"), true);

  // A phone number with a plus sign and an ampersand travels exactly as typed.
  const std::string phone = "+86 138&0000";
  auto [existCode, exist] =
      Call([&](auto cb) { Z::GetPhoneExist(true, phone, sdk::ZylConfig::ModuleName(), cb); });
  EXPECT_EQ(Z::ReplyData(exist)->at("isExist"), false);
  EXPECT_EQ(Code([&](auto cb) { Z::PostVerifyCode(true, phone, "register", cb); }), 0);
  const int32_t verification = LastCode(phone);
  // LastCode gives -1 when nothing was sent, and the arithmetic below needs a real code.
  ASSERT_GT(verification, 0);
  // One more than the issued code is certain to be wrong. The refused attempt does not use up the
  // right code, which the next call sends.
  EXPECT_EQ(
      Code([&](auto cb) { Z::PostSignup(true, true, phone, verification + 1, "pw1234", cb); }),
      102);
  auto [signupCode, signup] =
      Call([&](auto cb) { Z::PostSignup(true, true, phone, verification, "pw1234", cb); });
  ASSERT_EQ(Z::ReplyCode(signup), 0) << signup.dump();
  TakeLogin(signup, false);
  EXPECT_EQ(identity_.account, guestId) << "the guest became the phone account";

  auto [byIdCode, byId] = Call([&](auto cb) { Z::GetLoginAccountById(identity_.account, cb); });
  EXPECT_EQ(Z::ReplyData(byId)->at("mobile"), phone);
  EXPECT_EQ(Z::ReplyData(byId)->at("has_password"), true);

  EXPECT_EQ(Code([&](auto cb) { Z::PostLogin(true, phone, "wrong!", cb); }), 111);
  auto [loginCode, login] = Call([&](auto cb) { Z::PostLogin(true, phone, "pw1234", cb); });
  TakeLogin(login, false);

  EXPECT_EQ(Code([&](auto cb) { Z::PostVerifyCode(true, phone, "forgetPassword", cb); }), 0);
  // A second code for the same phone is in the outbox by now, and LastCode has to return this
  // later one.
  auto [forgetCode, forget] =
      Call([&](auto cb) { Z::PostForget(false, true, phone, LastCode(phone), "newpw99", cb); });
  EXPECT_EQ(Z::ReplyCode(forget), 0);
  TakeLogin(forget, false);  // the reset ended the sessions from before it
  EXPECT_EQ(Code([&](auto cb) { Z::PostLogin(true, phone, "newpw99", cb); }), 0);

  EXPECT_EQ(Code([&](auto cb) { Z::PostVerifyCode(false, "me@farm.test", "rebind", cb); }), 0);
  EXPECT_EQ(
      Code([&](auto cb) { Z::PostReLink(5, "me@farm.test", LastCode("me@farm.test"), "", cb); }),
      0);
  EXPECT_EQ(Code([&](auto cb) { Z::PostReLink(2, "wx-openid-1", 0, "", cb); }), 0);
  // For type 6 the call ends in HttpCode::Error, so there is no server code to compare.
  auto [badType, none] = Call([&](auto cb) { Z::PostReLink(6, "x", 0, "", cb); });
  EXPECT_EQ(badType, HttpCode::Error);

  EXPECT_EQ(Code([](auto cb) { Z::PostExchangeCDKey("WELCOME2026", cb); }), 0);
  // The same key works once; the repeat gives 137, named WCodeCDKeyUsed, and a key that does not
  // exist gives 136.
  EXPECT_EQ(Code([](auto cb) { Z::PostExchangeCDKey("WELCOME2026", cb); }), 137);
  EXPECT_EQ(Code([](auto cb) { Z::PostExchangeCDKey("NOPE", cb); }), 136);

  auto [qqCode, qq] = Call([](auto cb) { Z::GetQQInfo(cb); });
  EXPECT_TRUE(Z::ReplyData(qq)->contains("joinAndroidUrl"));
  EXPECT_EQ(Code([](auto cb) { Z::GetGiftStatus(cb); }), 0);
  auto [infoCode, info] =
      Call([](auto cb) { Z::GetServerInfo(Z::HttpServerInfoURL(), "gateway", cb); });
  EXPECT_EQ(Z::ReplyData(info)->at("address"), "127.0.0.1");
  EXPECT_EQ(Z::ReplyData(info)->at("port"), app_.Game().Port());
  auto [actCode, activities] = Call([](auto cb) { Z::Get(Z::ActivitiesURL(), 10, cb); });
  EXPECT_EQ(Z::ReplyData(activities)->at("activities").size(), 1u);
  auto [newsCode, news] = Call([](auto cb) { Z::Get(Z::NewsURL(), cb); });
  // The title is itself JSON stored as text inside the reply, one entry per language, so it is
  // parsed a second time.
  const Json title =
      Json::parse(Z::ReplyData(news)->at("news").at(0).at("title").get<std::string>());
  EXPECT_EQ(title.at("En"), "Welcome to the farm");

  Json rna = Json::object();
  rna["ID"] = "123";
  rna["realName"] = "张三";
  EXPECT_EQ(Code([&](auto cb) { Z::Post(Z::RealNameURL(), rna, cb); }), 135);
  rna["ID"] = "11010519491231002X";
  EXPECT_EQ(Code([&](auto cb) { Z::Post(Z::RealNameURL(), rna, cb); }), 0);
  auto [rnaCode, rnaReply] = Call([](auto cb) { Z::Get(Z::RealNameURL(), cb); });
  EXPECT_EQ(Z::ReplyData(rnaReply)->at("realName"), "张三");
  auto [wordsCode, words] = Call([](auto cb) { Z::Get(Z::SensitiveWordsURL(), cb); });
  EXPECT_TRUE(words.at("data").is_array());

  Json bind = Json::object();
  // The account names itself as its own promoter, which is refused with 147.
  bind["promoter"] = identity_.account;
  EXPECT_EQ(Code([&](auto cb) { Z::Post(Z::PromotionBindURL(), bind, cb); }), 147);
  for (const auto& url : {Z::PromotionPromoterURL(), Z::PromotionsURL(),
                          Z::PromotionShareCountURL(), Z::PromotionRewardedCountURL()}) {
    EXPECT_EQ(Code([&](auto cb) { Z::Get(url, cb); }), 0) << url;
  }
  EXPECT_EQ(Code([](auto cb) { Z::GetAchievementData(cb); }), 0);
  // Rename reports a bare number instead of an outcome and a payload, so Call cannot run it; -1
  // marks that no answer has come.
  int32_t renamed = -1;
  ZylSDKHttp::Rename("Farmer A+B", [&renamed](int32_t result) { renamed = result; });
  while (renamed == -1) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ZylSDKHttp::Step(0.01);
  }
  EXPECT_EQ(renamed, 0);
  auto [rankCode, rank] = Call([](auto cb) { Z::GetRankData(1, 10, cb); });
  // Unlike the replies above, the ranking has its items at the top level and not under data.
  EXPECT_EQ(rank.at("items").at(0).at("name"), "Farmer A+B");

  auto [shortCode, shortReply] =
      Call([](auto cb) { Z::Get(Z::ShortenURL("http://x.test/share?a=1&b=2"), cb); });
  EXPECT_EQ(shortReply.at("shortenUrl").get<std::string>().size(), 8u);

  auto [deleteCode, deleted] = Call([](auto cb) { Z::DeleteAccount(cb); });
  EXPECT_EQ(deleteCode, HttpCode::OK);
  // The deletion comes last because it ends the token: the same call that worked earlier now gives
  // 3, as it did for the forged one.
  EXPECT_EQ(Code([](auto cb) { Z::GetPlayerId(cb); }), 3);
}

TEST_F(EndToEndTest, SocialLoginsAndTheirLinkForms) {
  using Z = ZylSDKHttp;
  auto [code, guest] = Call([](auto cb) { Z::GetGuestAccount(cb); });
  TakeLogin(guest, true);
  const uint32_t guestId = identity_.account;
  // The second request comes from the same device and must return the first guest instead of
  // creating another.
  auto [again, sameGuest] = Call([](auto cb) { Z::GetGuestAccount(cb); });
  EXPECT_EQ(Z::ReadLoginData(sameGuest)->user_id, guestId) << "one guest per device";

  auto [wxCode, wx] = Call([](auto cb) { Z::PostSignupWX("wx-user-7", cb); });  // guest: binds
  TakeLogin(wx, false);
  EXPECT_EQ(identity_.account, guestId);
  // The identity is no longer a guest after the WeChat step, so this sign-in gets an account of
  // its own.
  auto [gCode, google] = Call([](auto cb) { Z::PostSignupGoogle("google-user-7", cb); });
  TakeLogin(google, false);
  EXPECT_NE(identity_.account, guestId) << "a full account logs in, it does not bind";
  auto [fbCode, fb] = Call([](auto cb) { Z::PostSignupFB("", cb); });
  EXPECT_EQ(Z::ReplyCode(fb), 144);
}

TEST_F(EndToEndTest, ReviewConfigurationFromTheConfigurationHost) {
  // The folders below config repeat the path of the review URL, application id first and then
  // platform and channel.
  const auto folder = dir_.path() / "config" / "com.sorrelgrove.farm" / "Android_Google";
  std::filesystem::create_directories(folder);
  // BaseUrl ends in a slash, which is cut off for hostPort. The last check expects HttpURL with
  // the slash again, so the SDK has to add it.
  std::ofstream(folder / "review.json") << R"({"version":"1.0.1","hostPort":")" +
                                               app_.BaseUrl().substr(0, app_.BaseUrl().size() - 1) +
                                               "\"}";
  sdk::SdkSettings::Current().configHost = app_.BaseUrl();
  bool done = false;
  // The file and the configuration host must both be in place before this call, since it fetches
  // the file.
  ZylSDKHttp::InitReview([&done] { done = true; });
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ZylSDKHttp::Step(0.01);
  }
  EXPECT_TRUE(sdk::ZylConfig::IsReview());
  EXPECT_EQ(sdk::ZylServer::GetServerType(), sdk::ZylEnum::ServerType::Review);
  EXPECT_EQ(ZylSDKHttp::HttpURL, app_.BaseUrl());
}

}  // namespace
