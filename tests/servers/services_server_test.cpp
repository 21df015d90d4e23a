#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "standin/servers/servers_app.h"
#include "standin/servers/services_store.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

// Differs from a test that picks its own options in that the server is already running, with its
// default limits, when the test body begins.
class ServicesServerTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::ServersApp::Options options;
    options.dataDir = dir_.path();
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The real
    // number is known only after Start, from app_.Port().
    options.port = 0;
    std::string error;
    // A failed start ends the set-up here, before a client is made for a port that does not exist.
    ASSERT_TRUE(app_.Start(options, &error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", app_.Port());
  }

  // Takes the full path, since short links and review files lie outside /api/sg. A body that is
  // not JSON gives a discarded value instead of throwing.
  Json GetJson(const std::string& path, const httplib::Headers& headers = {}) {
    auto res = client_->Get(path.c_str(), headers);
    EXPECT_TRUE(res);
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
  Json PostJson(const std::string& path, const Json& body, const httplib::Headers& headers = {}) {
    auto res = client_->Post(path.c_str(), headers, body.dump(), "application/json");
    EXPECT_TRUE(res);
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
  // A guest's headers.
  httplib::Headers Guest(const std::string& device, uint32_t* userId = nullptr) {
    // Meant for devices whose sign-in succeeds: a reply without a token or id throws in the
    // conversions below.
    Json reply = GetJson("/api/sg/guest?uuid=" + device);
    if (userId != nullptr) {
      *userId = reply["data"]["user_id"];
    }
    return {{"Authorization", reply["data"]["token"]},
            {"Uid", std::to_string(reply["data"]["user_id"].get<uint32_t>())}};
  }

  // Members are destroyed in reverse order: first the client, then the server, and last the folder
  // that holds the server's files.
  testing_support::TempDir dir_;
  standin::ServersApp app_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServicesServerTest, TokensAreCheckedOnEveryAccountCall) {
  uint32_t alice = 0;
  uint32_t bob = 0;
  const auto aliceHeaders = Guest("device-alice", &alice);
  const auto bobHeaders = Guest("device-bob", &bob);
  EXPECT_NE(alice, bob);
  EXPECT_EQ(GetJson("/api/sg/pid", aliceHeaders)["code"], 0);

  // Each entry breaks one part of the pair: nothing sent, no id, another account's id, a forged
  // token, and an id with a letter after it. The last must not be read as a number up to the
  // letter, so that "7x" would count as 7.
  const httplib::Headers cases[] = {
      {},
      {{"Authorization", aliceHeaders.find("Authorization")->second}},
      {{"Authorization", aliceHeaders.find("Authorization")->second},
       {"Uid", std::to_string(bob)}},  // someone else's id with my token
      {{"Authorization", "0000"}, {"Uid", std::to_string(alice)}},
      {{"Authorization", aliceHeaders.find("Authorization")->second},
       {"Uid", std::to_string(alice) + "x"}},
  };
  for (const auto& headers : cases) {
    // Five header sets on five paths make 25 calls, and each must get the same code 3. A new call
    // that needs an account belongs in this list.
    for (const char* path :
         {"/api/sg/pid", "/api/sg/news", "/api/sg/serverinfo?server_type=gateway",
          "/api/sg/sswords", "/api/sg/promotions"}) {
      EXPECT_EQ(GetJson(path, headers)["code"], 3) << path;
    }
  }
  // The link form checks the guest's token too.
  Json bind = {{"code", "wx"}, {"guestID", alice}, {"token", "forged"}};
  // This call carries the id and token in its body, so the header check above does not cover it.
  EXPECT_EQ(PostJson("/api/sg/bind/wechat", bind)["code"], 3);

  // The store keeps digests, never the tokens themselves.
  std::ifstream db(dir_.path() / "services.db", std::ios::binary);
  // Reads the file as raw bytes, so a token would be found in whatever table or column it was
  // written.
  const std::string bytes((std::istreambuf_iterator<char>(db)), {});
  EXPECT_EQ(bytes.find(aliceHeaders.find("Authorization")->second), std::string::npos);
  const auto perms = std::filesystem::status(dir_.path() / "services.db").permissions();
  // The mask keeps the group and other bits only. Mode 0600 leaves none and passes; 0644 would
  // leave 044 and fail.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(ServicesServerTest, VerificationCodesArePerUsageAndSingleUse) {
  auto& store = app_.Store();
  const int32_t code = store.SendCode("a@farm.test", "register").value_or(0);
  // The right code is tried with the wrong usage and then the wrong address. Neither attempt may
  // use it up, because the matching call after them has to succeed.
  EXPECT_FALSE(store.TakeCode("a@farm.test", "rebind", code));
  EXPECT_FALSE(store.TakeCode("b@farm.test", "register", code));
  EXPECT_TRUE(store.TakeCode("a@farm.test", "register", code));
  EXPECT_FALSE(store.TakeCode("a@farm.test", "register", code));
  EXPECT_EQ(
      PostJson("/api/sg/getVerificationCode/email", {{"email", "a"}, {"usage", "steal"}})["code"],
      2);
}

TEST_F(ServicesServerTest, ACredentialBelongsToOneAccount) {
  auto& store = app_.Store();
  auto first = store.CreateAccount("mobile", "+1 555", "m");
  ASSERT_TRUE(first);
  // The second account with the same number is refused even though the module is the same too.
  EXPECT_FALSE(store.CreateAccount("mobile", "+1 555", "m"));
  auto guest = store.CreateGuest("device-x");
  ASSERT_TRUE(guest);
  // Adding a credential to an existing account obeys the same rule as creating one: a number that
  // is taken stays with its owner.
  EXPECT_FALSE(store.SetCredential(guest->userId, "mobile", "+1 555"));
  // The kind is checked as well as the value, so a caller cannot write to a field simply by naming
  // it.
  EXPECT_FALSE(store.SetCredential(guest->userId, "password_hash", "x"));  // not a credential
  EXPECT_TRUE(store.SetCredential(guest->userId, "email", "g@farm.test"));
  EXPECT_EQ(store.FindBy("email", "g@farm.test")->userId, guest->userId);
}

TEST_F(ServicesServerTest, HostileInputIsRefused) {
  // Bounded request bodies.
  const std::string big(200 * 1024, 'x');
  // 200 KiB is over the limit for a body. The refusal is an HTTP status, so this checks the status
  // and not a JSON code.
  auto res = client_->Post("/api/sg/login/mobile", big, "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  // Both bodies are valid JSON of the wrong shape, an array and then a number in place of a
  // string. They get an ordinary refusal with code 2.
  EXPECT_EQ(PostJson("/api/sg/login/mobile", Json::array())["code"], 2);
  EXPECT_EQ(PostJson("/api/sg/login/mobile", {{"mobile", 5}, {"password", "x"}})["code"], 2);

  // Review files only from inside the configuration folder.
  std::filesystem::create_directories(dir_.path() / "config" / "com.farm" / "Android");
  std::ofstream(dir_.path() / "config" / "com.farm" / "Android" / "review.json") << "{}";
  // Lies one level above the configuration folder, exactly where "/../secret.json" would lead if
  // the dots were followed.
  std::ofstream(dir_.path() / "secret.json") << "secret";
  EXPECT_EQ(client_->Get("/com.farm/Android/review.json")->body, "{}");
  // A channel without a file has no version under review.
  auto unlisted = client_->Get("/com.farm/IOS/review.json");
  ASSERT_TRUE(unlisted);
  EXPECT_EQ(unlisted->status, 200);
  EXPECT_EQ(Json::parse(unlisted->body)["version"], "");
  // The dots come plain and percent-encoded: %2E%2E decodes to "..", and Android%2F..%2F.. to
  // "Android/../..". The path therefore has to be judged in its decoded form.
  for (const char* path :
       {"/../secret.json", "/../config/com.farm/review.json", "/com.farm/../review.json",
        "/%2E%2E/Android/review.json", "/com.farm/Android%2F..%2F../review.json"}) {
    auto reply = client_->Get(path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, 404) << path;
  }

  // An SQL-looking address is only an address.
  Json login = {{"mobile", "1' OR '1'='1"}, {"password", "x"}, {"module", "m"}};
  // Pasted into the SQL text, the quotes would close the string and the OR would match every row.
  // As a bound value the whole text is compared with stored numbers and matches none.
  EXPECT_EQ(PostJson("/api/sg/login/mobile", login)["code"], 103);
}

TEST_F(ServicesServerTest, QueryValuesAreDecoded) {
  const std::string phone = "+86 1&2";
  ASSERT_TRUE(app_.Store().CreateAccount("mobile", phone, "sorrelgrove"));
  // %2B, %20 and %26 stand for a plus, a space and an ampersand. The query must be split before it
  // is decoded, or the number would end at "+86 1".
  Json reply = GetJson("/api/sg/account/mobile/exist?mobile=%2B86%201%262&module=sorrelgrove");
  EXPECT_EQ(reply["data"]["isExist"], true);
  EXPECT_EQ(reply["data"]["isModuleBound"], true);
}

TEST_F(ServicesServerTest, ShortLinksRedirect) {
  Json reply = GetJson("/d/action/shorten?url=http%3A%2F%2Fx.test%2F%3Fa%3D1");
  const std::string code = reply["shortenUrl"];
  // The same address gets the same short code again, so repeated requests do not add links.
  EXPECT_EQ(GetJson("/d/action/shorten?url=http%3A%2F%2Fx.test%2F%3Fa%3D1")["shortenUrl"], code);
  auto res = client_->Get(("/d/" + code).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 302);
  // The target comes back decoded exactly once.
  EXPECT_EQ(res->get_header_value("Location"), "http://x.test/?a=1");
  // Only the scheme sets this apart from the accepted request: a file address is refused, so a
  // short link cannot redirect to one.
  EXPECT_EQ(GetJson("/d/action/shorten?url=file%3A%2F%2F%2Fetc%2Fpasswd")["code"], 2);
}

TEST_F(ServicesServerTest, ReferralRules) {
  uint32_t promoter = 0;
  uint32_t invitee = 0;
  Guest("device-p", &promoter);
  const auto inviteeHeaders = Guest("device-i", &invitee);
  // The two refused attempts, to oneself and to an unknown id, must leave the invitee unbound, or
  // the valid one after them would get 146.
  EXPECT_EQ(PostJson("/api/sg/promotion/bind", {{"promoter", invitee}}, inviteeHeaders)["code"],
            147);
  EXPECT_EQ(PostJson("/api/sg/promotion/bind", {{"promoter", 99999}}, inviteeHeaders)["code"], 134);
  EXPECT_EQ(PostJson("/api/sg/promotion/bind", {{"promoter", promoter}}, inviteeHeaders)["code"],
            0);
  // Once set, a promoter is final: even naming the same one again is refused.
  EXPECT_EQ(PostJson("/api/sg/promotion/bind", {{"promoter", promoter}}, inviteeHeaders)["code"],
            146);
  EXPECT_EQ(GetJson("/api/sg/promotion/promoter", inviteeHeaders)["data"]["promoter"], promoter);
}

}  // namespace
