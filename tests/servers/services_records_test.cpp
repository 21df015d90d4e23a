// The records of one account on the stand-in services server, through real HTTP on loopback:
// zones, real-name records, bindings and referral counts, each reached only with the owner's
// token.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "standin/servers/servers_app.h"
#include "standin/servers/services_store.h"
#include "standin/servers/sqlite_db.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kAdultId = "11010519491231002X";
constexpr const char* kMinorId = "110105201801010019";

struct Caller {
  uint32_t uid = 0;
  std::string token;
  httplib::Headers headers() const {
    return {{"Authorization", token}, {"Uid", std::to_string(uid)}};
  }
};

class ServicesRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    standin::ServersApp::Options options;
    options.dataDir = dir_.path();
    options.port = 0;
    std::string error;
    ASSERT_TRUE(app_.Start(options, &error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", app_.Port());
  }

  Json Get(const std::string& path, const httplib::Headers& headers = {}) {
    auto res = client_->Get(path.c_str(), headers);
    EXPECT_TRUE(res) << path;
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
  Json Post(const std::string& path, const Json& body, const httplib::Headers& headers = {}) {
    auto res = client_->Post(path.c_str(), headers, body.dump(), "application/json");
    EXPECT_TRUE(res) << path;
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
  Caller Guest(const std::string& device) {
    const Json reply = Get("/api/sg/guest?uuid=" + device);
    return {reply["data"]["user_id"].get<uint32_t>(), reply["data"]["token"].get<std::string>()};
  }
  int64_t Rows(const std::string& sql) {
    std::string error;
    auto db = standin::SqliteDb::Open(dir_.path() / "services.db", &error);
    auto rows = db->Query(sql);
    return rows ? standin::AsInt((*rows)[0][0]) : -1;
  }

  testing_support::TempDir dir_;
  standin::ServersApp app_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServicesRecordsTest, ZonesArePerAccountAndOnlyForItsToken) {
  const Caller alice = Guest("device-alice");
  const Caller bob = Guest("device-bob");
  const Json published = {{"FormalGlobal", true}, {"FormalCn", true}};
  EXPECT_EQ(Get("/api/sg/zonesinfo", alice.headers())["data"]["info"], published);

  app_.Store().SetAccountZones(alice.uid, {{"FormalGlobal", true}, {"FormalCn", false}});
  EXPECT_EQ(Get("/api/sg/zonesinfo", alice.headers())["data"]["info"],
            (Json{{"FormalCn", false}, {"FormalGlobal", true}}));
  EXPECT_EQ(Get("/api/sg/zonesinfo", bob.headers())["data"]["info"], published)
      << "another account keeps the published zones";

  const httplib::Headers forged[] = {
      {},
      {{"Authorization", bob.token}, {"Uid", std::to_string(alice.uid)}},
      {{"Authorization", "feed"}, {"Uid", std::to_string(alice.uid)}},
  };
  for (const auto& headers : forged) {
    EXPECT_EQ(Get("/api/sg/zonesinfo", headers)["code"], 3);
  }

  auto res = client_->Delete("/api/sg/account", alice.headers());
  ASSERT_TRUE(res);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM account_zones"), 0) << "the zones go with the account";
}

TEST_F(ServicesRecordsTest, ARealNameRecordIsMadeOnceAndReadOnlyByItsAccount) {
  const Caller alice = Guest("device-alice");
  const Caller bob = Guest("device-bob");
  struct Case {
    Json body;
    int code;
  } refused[] = {
      {{{"ID", "11010519491231003X"}, {"realName", "张三"}}, 135},   // wrong check character
      {{{"ID", " 11010519491231002X"}, {"realName", "张三"}}, 135},  // not trimmed
      {{{"ID", "110105194913310021"}, {"realName", "张三"}}, 135},   // no such birth date
      {{{"ID", "110105299901010014"}, {"realName", "张三"}}, 135},   // born in the future
      {{{"ID", kAdultId}, {"realName", ""}}, 135},
      {{{"ID", kAdultId}}, 135},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Post("/api/sg/rna", c.body, alice.headers())["code"], c.code) << c.body.dump();
  }
  EXPECT_EQ(Post("/api/sg/rna", {{"ID", kAdultId}, {"realName", "张三"}})["code"], 3);
  EXPECT_EQ(Post("/api/sg/rna", {{"ID", kAdultId}, {"realName", "张三"}},
                 {{"Authorization", bob.token}, {"Uid", std::to_string(alice.uid)}})["code"],
            3);

  EXPECT_EQ(Post("/api/sg/rna", {{"ID", kMinorId}, {"realName", "李四"}}, alice.headers())["code"],
            0)
      << "a minor's record is kept: the client keeps the minor out with it";
  EXPECT_EQ(Post("/api/sg/rna", {{"ID", kAdultId}, {"realName", "张三"}}, alice.headers())["code"],
            135)
      << "a record is not replaced";
  EXPECT_EQ(Get("/api/sg/rna", alice.headers())["data"],
            (Json{{"ID", kMinorId}, {"realName", "李四"}}));
  EXPECT_EQ(Get("/api/sg/rna", bob.headers())["data"], (Json{{"ID", ""}, {"realName", ""}}))
      << "another account sees nothing of it";
  EXPECT_EQ(Get("/api/sg/rna")["code"], 3);
}

TEST_F(ServicesRecordsTest, BindingsAreMadeOnlyWithTheOwnersToken) {
  const Caller alice = Guest("device-alice");
  const Caller bob = Guest("device-bob");
  // Binding alice's guest needs alice's token.
  EXPECT_EQ(Post("/api/sg/bind/wechat",
                 {{"code", "wx-alice"}, {"guestID", alice.uid}, {"token", bob.token}})["code"],
            3);
  const Json bound = Post("/api/sg/bind/wechat",
                          {{"code", "wx-alice"}, {"guestID", alice.uid}, {"token", alice.token}});
  ASSERT_EQ(bound["code"], 0) << bound.dump();
  EXPECT_EQ(bound["data"]["user_id"], alice.uid) << "the guest itself is bound";
  const Caller full{alice.uid, bound["data"]["token"].get<std::string>()};
  // Another guest cannot take the same sign-in.
  EXPECT_EQ(Post("/api/sg/bind/wechat",
                 {{"code", "wx-alice"}, {"guestID", bob.uid}, {"token", bob.token}})["code"],
            141);
  // Rebinding needs the account's own token and never takes another account's sign-in.
  EXPECT_EQ(Post("/api/sg/rebind/google",
                 {{"account", "g-1"}, {"user_id", full.uid}, {"token", bob.token}})["code"],
            3);
  EXPECT_EQ(Post("/api/sg/rebind/google",
                 {{"account", "g-1"}, {"user_id", full.uid}, {"token", full.token}})["code"],
            0);
  const Json bobBound =
      Post("/api/sg/bind/google", {{"idToken", "g-2"}, {"guestID", bob.uid}, {"token", bob.token}});
  ASSERT_EQ(bobBound["code"], 0);
  EXPECT_EQ(Post("/api/sg/rebind/google",
                 {{"account", "g-1"},
                  {"user_id", bob.uid},
                  {"token", bobBound["data"]["token"].get<std::string>()}})["code"],
            149);
  const Json logins =
      Get("/api/sg/account/byid?user_id=" + std::to_string(full.uid) + "&token=" + full.token,
          full.headers());
  EXPECT_EQ(logins["data"]["wechat_openid"], "wx-alice");
  EXPECT_EQ(logins["data"]["google_id"], "g-1");
  EXPECT_EQ(Get("/api/sg/account/byid?user_id=" + std::to_string(full.uid) + "&token=" + full.token,
                {{"Authorization", bob.token}, {"Uid", std::to_string(bob.uid)}})["code"],
            3)
      << "nobody reads another account's logins";
}

TEST_F(ServicesRecordsTest, ReferralCountsBelongToThePromoter) {
  const Caller promoter = Guest("device-promoter");
  const Caller other = Guest("device-other");
  const Caller invitee = Guest("device-invitee");
  EXPECT_EQ(Post("/api/sg/promotion/bind", {{"promoter", promoter.uid}}, invitee.headers())["code"],
            0);
  const std::string page = "/documents/promotion/Dev/com.sorrelgrove.farm/index.html?id=";
  for (const std::string& id : {std::to_string(promoter.uid), std::to_string(promoter.uid),
                                std::string("999999"), std::string("x")}) {
    auto res = client_->Get((page + id).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  EXPECT_EQ(Get("/api/sg/promotion/share/count", promoter.headers())["data"]["count"], 2);
  EXPECT_EQ(Get("/api/sg/promotion/share/count", other.headers())["data"]["count"], 0);
  EXPECT_EQ(Get("/api/sg/promotion/share/count")["code"], 3);

  EXPECT_EQ(Get("/api/sg/promotion/rewarded/count", promoter.headers())["data"]["count"], 0)
      << "a guest invitee earns nothing yet";
  ASSERT_EQ(
      Post("/api/sg/bind/fb",
           {{"fbToken", "fb-invitee"}, {"guestID", invitee.uid}, {"token", invitee.token}})["code"],
      0);
  EXPECT_EQ(Get("/api/sg/promotion/rewarded/count", promoter.headers())["data"]["count"], 1);
  EXPECT_EQ(Get("/api/sg/promotion/rewarded/count", other.headers())["data"]["count"], 0);
  EXPECT_EQ(Get("/api/sg/promotions", promoter.headers())["data"]["passives"].size(), 1u);
  EXPECT_EQ(Get("/api/sg/promotions", other.headers())["data"]["passives"].size(), 0u);
  EXPECT_EQ(Get("/api/sg/promotion/promoter", invitee.headers())["data"]["promoter"], promoter.uid);
}

}  // namespace
