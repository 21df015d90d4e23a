// The services server against account takeover, hostile text and growth without bound.
#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "standin/servers/http_router.h"
#include "standin/servers/sqlite_db.h"
#include "tests/servers/raw_client.h"
#include "tests/servers/servers_fixture.h"

namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The address shared by most account tests here. The deletion test also looks it up as an address
// in the code tables, which are not keyed by user id.
constexpr const char* kPhone = "+86 13800000000";

// Each test calls Start itself, so that it can lower a limit or raise a cost before the server
// runs. Requests then travel over real loopback connections. The server's time comes from now_, so
// expiry and throttling are tested by adding seconds instead of waiting.
class ServicesSecurityTest : public servers_test::ServersFixture {
 protected:
  // Does nothing, so that no server runs before the test has chosen its options. Until Start is
  // called, client_ is null and Post, Get and the sign-in helpers cannot be used.
  void SetUp() override {}

  // Takes the options by value and adds the test clock to that copy, so a test's own clock setting
  // would be overwritten. The clock reads now_ afresh at each call, which is why a later change to
  // now_ takes effect in the running server.
  void Start(standin::ServersApp::Options options = {}) {
    options.services.clock = [this] { return now_.load(); };
    StartServers(options);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", app_.Port());
    // The password-check test logs in through this client with 400,000 rounds, so the wait for an
    // answer is generous.
    client_->set_read_timeout(10, 0);
  }

  // Paths are relative to /api/sg. A request without a response fails the test and gives a null
  // Json.
  Json Post(const std::string& path, const Json& body, const httplib::Headers& headers = {}) {
    auto res = client_->Post(("/api/sg" + path).c_str(), headers, body.dump(), "application/json");
    EXPECT_TRUE(res) << path;
    // Parsing with exceptions off turns a broken body into a discarded value. That is not an
    // object, so CodeOf reports -1 for it instead of the test ending in a throw.
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }
  Json Get(const std::string& path, const httplib::Headers& headers = {}) {
    auto res = client_->Get(("/api/sg" + path).c_str(), headers);
    EXPECT_TRUE(res) << path;
    return res ? Json::parse(res->body, nullptr, false) : Json();
  }

  // A phone account with a password; its login headers.
  httplib::Headers PhoneAccount(const std::string& phone, const std::string& password,
                                uint32_t* userId = nullptr) {
    // The account is made directly in the store, without asking for a verification code, so the
    // phone's share of code requests is still whole when a test begins to count.
    auto account = app_.Store().CreateAccount("mobile", phone, "sorrelgrove");
    EXPECT_TRUE(account.has_value());
    app_.Store().SetPassword(account->userId, password);
    if (userId != nullptr) {
      *userId = account->userId;
    }
    return Login(phone, password);
  }

  // Gives empty headers when the login is refused, and the tests read emptiness as the refusal
  // itself.
  httplib::Headers Login(const std::string& phone, const std::string& password) {
    Json reply = Post("/login/mobile", {{"mobile", phone}, {"password", password}});
    // A null reply from a failed request also takes this branch, because its missing code compares
    // unequal to 0.
    if (reply["code"] != 0) {
      return {};
    }
    return {{"Authorization", reply["data"]["token"].get<std::string>()},
            {"Uid", std::to_string(reply["data"]["user_id"].get<uint32_t>())}};
  }

  // A guest's headers, signed in through the API.
  httplib::Headers Guest(const std::string& device, uint32_t* userId = nullptr) {
    // The device goes into the query as it stands, so it must need no percent-encoding. The same
    // device signs in to the same account again and gets a further token, which the token test
    // relies on.
    Json reply = Get("/guest?uuid=" + device);
    if (reply["code"] != 0) {
      return {};
    }
    if (userId != nullptr) {
      *userId = reply["data"]["user_id"];
    }
    return {{"Authorization", reply["data"]["token"].get<std::string>()},
            {"Uid", std::to_string(reply["data"]["user_id"].get<uint32_t>())}};
  }

  // Gives -1 for anything but a JSON object. No test here expects -1, so a lost or broken reply
  // cannot pass for an answer.
  int CodeOf(const Json& reply) { return reply.is_object() ? reply["code"].get<int>() : -1; }

  // Rows of a query on the services server's file.
  int64_t Count(const std::string& sql, const std::vector<standin::DbValue>& params = {}) {
    std::string error;
    // Opens the database file a second time beside the running server, so the count shows what is
    // stored and not what the store's own methods report.
    auto db = standin::SqliteDb::Open(dir_.path() / "services.db", &error);
    EXPECT_TRUE(db) << error;
    auto rows = db->Query(sql, params);
    EXPECT_TRUE(rows.has_value()) << db->LastError();
    // A failed query gives -1 and not 0, so a misspelt table cannot look like one that was
    // emptied.
    return rows ? standin::AsInt((*rows)[0][0]) : -1;
  }

  // Server time in seconds, which the tests only move forward. It is atomic because the server's
  // threads read it while the test thread changes it.
  std::atomic<int64_t> now_{1'790'000'000};
  std::unique_ptr<httplib::Client> client_;
};

// Uses up every permitted try with wrong codes and then sends the right one. It must get the same
// 102, the code must be gone, and the password must be unchanged.
TEST_F(ServicesSecurityTest, AResetCodeDiesAfterAFewWrongTries) {
  Start();
  PhoneAccount(kPhone, "old-password");
  ASSERT_EQ(CodeOf(Post("/getVerificationCode", {{"mobile", kPhone}, {"usage", "forgetPassword"}})),
            0);
  // The code is read from the store, which stands in for receiving the message on the phone.
  const std::optional<int64_t> code = app_.Store().PendingCode(kPhone, "forgetPassword");
  ASSERT_TRUE(code.has_value());
  auto reset = [&](int64_t guess) {
    return CodeOf(Post("/forgetpsw/mobile", {{"mobile", kPhone},
                                             {"code", guess},
                                             {"newPassword", "taken-over"},
                                             {"module", "sorrelgrove"}}));
  };
  for (int i = 0; i < standin::ServicesLimits().codeTries; ++i) {
    // The guess must be wrong but still look like a code: 123456 becomes 123457, while 999999
    // wraps to 100000 and so keeps six digits.
    EXPECT_EQ(reset(*code == 999999 ? 100000 : *code + 1), 102) << i;
  }
  EXPECT_EQ(reset(*code), 102) << "the right code after the last wrong try";
  EXPECT_FALSE(app_.Store().PendingCode(kPhone, "forgetPassword").has_value());
  // The two logins together show that none of the refused resets touched the password.
  EXPECT_FALSE(Login(kPhone, "taken-over").size() > 0);
  EXPECT_TRUE(Login(kPhone, "old-password").size() > 0);
}

TEST_F(ServicesSecurityTest, CodesExpireAndAreGoodOnce) {
  Start();
  PhoneAccount(kPhone, "old-password");
  auto ask = [&] {
    return CodeOf(Post("/getVerificationCode", {{"mobile", kPhone}, {"usage", "forgetPassword"}}));
  };
  auto reset = [&](int64_t code, const char* password) {
    return CodeOf(Post("/forgetpsw/mobile", {{"mobile", kPhone},
                                             {"code", code},
                                             {"newPassword", password},
                                             {"module", "sorrelgrove"}}));
  };
  ASSERT_EQ(ask(), 0);
  const int64_t first = *app_.Store().PendingCode(kPhone, "forgetPassword");
  // One second past the lifetime, so the first code is out of date although nobody has tried it.
  now_ += standin::ServicesLimits().codeLifetimeSeconds + 1;
  EXPECT_EQ(reset(first, "new-password"), 102) << "expired";
  // The second code is issued at the moved time, so its lifetime starts there and the clock needs
  // no turning back.
  ASSERT_EQ(ask(), 0);
  const int64_t second = *app_.Store().PendingCode(kPhone, "forgetPassword");
  EXPECT_EQ(reset(second, "new-password"), 0);
  // Reuse gets the same 102 as expiry. The password differs from the first reset's, so the request
  // is not merely a repeat of it.
  EXPECT_EQ(reset(second, "newer-password"), 102) << "used";
}

TEST_F(ServicesSecurityTest, CodeRequestsAreThrottledPerAccountAndPerPeer) {
  standin::ServersApp::Options options;
  // The address limit is the smaller one, so a single address can run into it while the peer still
  // has requests left.
  options.services.codesPerAddress = 3;
  options.codesPerPeer = 5;
  Start(options);
  auto ask = [&](const std::string& phone) {
    return CodeOf(Post("/getVerificationCode", {{"mobile", phone}, {"usage", "register"}}));
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ask("+1 1"), 0) << i;
  }
  // This is the peer's fourth request. Though refused, it counts towards the peer's five: three
  // granted, this one, and the one for "+1 2" make five, so the request for "+1 3" is the sixth
  // and is refused.
  EXPECT_EQ(ask("+1 1"), 107) << "the account's share is used";
  EXPECT_EQ(ask("+1 2"), 0);
  EXPECT_EQ(ask("+1 3"), 107) << "the peer's share is used";
  // Another peer address still asks; the account's share holds for it too.
  auto askFrom = [&](const std::string& from, const std::string& phone) {
    // Connects from the given loopback address, since the server tells peers apart by address and
    // client_ has only the one.
    servers_test::RawClient peer(app_.Port(), from);
    const std::string body = Json{{"mobile", phone}, {"usage", "register"}}.dump();
    // The request is written by hand, so Content-Length has to match the body exactly. Connection:
    // close asks the server to end the connection after its answer.
    peer.Send(
        "POST /api/sg/getVerificationCode HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/json\r\nConnection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string answer = peer.Read(2s);
    const size_t start = answer.find("\r\n\r\n");
    // The body begins after the first blank line, whose separator is four bytes long. An answer
    // without one gives -1.
    return start == std::string::npos
               ? -1
               : CodeOf(Json::parse(answer.substr(start + 4), nullptr, false));
  };
  // "+1 3" was refused a moment ago from the other peer. Success here shows that the refusal
  // belonged to the peer and not to the address.
  EXPECT_EQ(askFrom("127.0.0.2", "+1 3"), 0);
  EXPECT_EQ(askFrom("127.0.0.2", "+1 1"), 107);
  // One second more than an hour. The second peer has made only two of its five requests, so it
  // was the address's share that had to be renewed.
  now_ += 3601;
  EXPECT_EQ(askFrom("127.0.0.2", "+1 1"), 0) << "a new hour";
}

TEST_F(ServicesSecurityTest, AResetOrPasswordChangeEndsTheAccountsOtherSessions) {
  Start();
  uint32_t userId = 0;
  // Two logins give the account two separate tokens, and both are shown or expected to end with
  // the reset.
  const httplib::Headers before = PhoneAccount(kPhone, "old-password", &userId);
  const httplib::Headers other = Login(kPhone, "old-password");
  ASSERT_EQ(CodeOf(Get("/pid", before)), 0);
  ASSERT_EQ(CodeOf(Post("/getVerificationCode", {{"mobile", kPhone}, {"usage", "forgetPassword"}})),
            0);
  Json reset =
      Post("/forgetpsw/mobile", {{"mobile", kPhone},
                                 {"code", *app_.Store().PendingCode(kPhone, "forgetPassword")},
                                 {"newPassword", "new-password"},
                                 {"module", "sorrelgrove"}});
  ASSERT_EQ(CodeOf(reset), 0);
  EXPECT_EQ(CodeOf(Get("/pid", before)), 3);
  EXPECT_EQ(CodeOf(Get("/pid", other)), 3);
  // The reset's own reply carries a new token, so the caller is signed in without a further login.
  const std::string fresh = reset["data"]["token"];
  const httplib::Headers after = {{"Authorization", fresh}, {"Uid", std::to_string(userId)}};
  EXPECT_EQ(CodeOf(Get("/pid", after)), 0);

  // A new password through a rebind keeps the caller's session and ends the others.
  const httplib::Headers second = Login(kPhone, "new-password");
  // A rebind's code goes to the new number, which proves that the caller holds that number.
  ASSERT_EQ(CodeOf(Post("/getVerificationCode", {{"mobile", "+86 2"}, {"usage", "rebind"}})), 0);
  // Here the user id and token travel in the body, not in the Authorization and Uid headers.
  ASSERT_EQ(
      CodeOf(Post("/rebind/mobile", {{"account", "+86 2"},
                                     {"user_id", userId},
                                     {"token", fresh},
                                     {"verify_code", *app_.Store().PendingCode("+86 2", "rebind")},
                                     {"password", "third-password"}})),
      0);
  // The token sent with the rebind is the one that survives. The second login used the right
  // password too, but its token was not the caller's.
  EXPECT_EQ(CodeOf(Get("/pid", after)), 0);
  EXPECT_EQ(CodeOf(Get("/pid", second)), 3);
}

TEST_F(ServicesSecurityTest, TextThatIsNotUtf8IsRefusedAtTheDoor) {
  Start();
  const httplib::Headers alice = Guest("device-alice");
  // The bytes FF and FE occur nowhere in UTF-8.
  EXPECT_EQ(CodeOf(Get("/rename?name=%FF%FE", alice)), 2);
  // ED A0 80 would decode to U+D800, which UTF-8 excludes. In the next case C0 AF would decode to
  // 2F, a character that must be written as one byte.
  EXPECT_EQ(CodeOf(Get("/rename?name=%ED%A0%80", alice)), 2);  // a lone surrogate
  EXPECT_EQ(CodeOf(Get("/rename?name=%C0%AF", alice)), 2);     // an overlong slash
  EXPECT_EQ(CodeOf(Get("/rename?name=%E5%86%9C%E5%9C%BA", alice)), 0);
  // The body is a raw string because the Post helper would dump a Json, and dump throws on a byte
  // that is not UTF-8.
  auto res = client_->Post("/api/sg/login/mobile", "{\"mobile\":\"\xFF\",\"password\":\"x\"}",
                           "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(CodeOf(Json::parse(res->body, nullptr, false)), 2);
  // Alice is the only account, so she is the first item. Her name is the last, valid one, which
  // shows that it was decoded and that the refused names left nothing behind.
  EXPECT_EQ(Get("/rank", alice)["data"]["items"][0]["name"], "农场");
}

// A name stored before text was checked at the door still gives every reply.
TEST_F(ServicesSecurityTest, StoredTextThatIsNotUtf8NeverBreaksAReply) {
  Start();
  uint32_t promoter = 0;
  uint32_t invitee = 0;
  const httplib::Headers promoterHeaders = Guest("device-promoter", &promoter);
  const httplib::Headers inviteeHeaders = Guest("device-invitee", &invitee);
  // The binding gives the promoter an invitee, so the promoter's list has an entry when it is
  // asked for below.
  ASSERT_EQ(CodeOf(Post("/promotion/bind", {{"promoter", promoter}}, inviteeHeaders)), 0);
  // Setting the name through the store goes round the check on requests. By default nlohmann's
  // dump throws on such bytes, so any reply that carries the name has to allow for them.
  ASSERT_TRUE(app_.Store().SetName(invitee, "\xFF\xFE"));
  for (const auto& [path, headers] : {std::pair{"/api/sg/rank", inviteeHeaders},
                                      std::pair{"/api/sg/promotions", promoterHeaders}}) {
    auto res = client_->Get(path, headers);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    // The parser rejects invalid UTF-8 as well as bad syntax, so a code of 0 also shows that the
    // bytes were replaced or left out of the reply.
    EXPECT_EQ(CodeOf(Json::parse(res->body, nullptr, false)), 0) << path;
  }
}

// Calls Dispatch directly, without a server. The handler fills in a body and its content type
// before it throws, so the checks show that the router clears a half-made answer and does not pass
// on the exception's message.
TEST(HttpRouterTest, AFailingHandlerAnswers500WithoutItsText) {
  standin::HttpRouter router;
  router.Get("/fail", [](const standin::HttpRequest&, standin::HttpResponse& res) {
    res.SetContent("half an answer", "text/plain");
    throw std::runtime_error("secret internals");
  });
  standin::HttpRequest req;
  req.method = "GET";
  req.path = "/fail";
  standin::HttpResponse res;
  router.Dispatch(req, res);
  EXPECT_EQ(res.status, 500);
  EXPECT_TRUE(res.body.empty());
  EXPECT_TRUE(res.headers.empty());
}

// Wrong passwords are checked outside the store's lock: the token check of every other call
// (game uploads included) goes on meanwhile.
TEST_F(ServicesSecurityTest, PasswordChecksDoNotHoldUpTokenChecks) {
  standin::ServersApp::Options options;
  // Makes one password check long enough to be told apart from an ordinary request.
  options.services.passwordRounds = 400'000;
  Start(options);
  PhoneAccount(kPhone, "right-password");
  const httplib::Headers guest = Guest("device-busy");
  const auto hashStart = Clock::now();
  // Times one wrong login with nothing else running. This measure, which includes the HTTP round
  // trip, scales both the sleep and the limit below, so the test adapts to the machine's speed.
  EXPECT_TRUE(Login(kPhone, "wrong").empty());
  const auto oneHash = Clock::now() - hashStart;
  std::atomic<bool> done{false};
  std::vector<std::thread> guessers;
  for (int i = 0; i < 4; ++i) {
    guessers.emplace_back([&] {
      // Every guesser has its own client, so the logins overlap. The longer time-out allows for
      // four checks competing for the processor.
      httplib::Client client("127.0.0.1", app_.Port());
      client.set_read_timeout(30, 0);
      const std::string body = Json{{"mobile", kPhone}, {"password", "wrong"}}.dump();
      for (int n = 0; n < 2; ++n) {
        client.Post("/api/sg/login/mobile", body, "application/json");
      }
      // The first guesser to finish ends the sampling, so no sample is begun after the load has
      // started to fall.
      done = true;
    });
  }
  // A quarter of a check gives the guessers time to reach the server and start hashing before the
  // first sample.
  std::this_thread::sleep_for(oneHash / 4);
  Clock::duration slowest{};
  for (int i = 0; i < 10 && !done; ++i) {
    const auto start = Clock::now();
    EXPECT_EQ(CodeOf(Get("/pid", guest)), 0);
    slowest = std::max(slowest, Clock::now() - start);
  }
  // The threads hold references to the test's locals, and destroying a thread that is still
  // joinable ends the program, so they are joined before anything else.
  for (std::thread& guesser : guessers) {
    guesser.join();
  }
  // If token checks waited for a hash, the first would wait for most of what remained of it. With
  // a hash of 400 ms, sampling starts after 100 ms and a blocked check takes about 300 ms, well
  // over the limit of 200 ms.
  EXPECT_LT(slowest, oneHash / 2)
      << "one hash " << std::chrono::duration_cast<std::chrono::milliseconds>(oneHash).count()
      << " ms, slowest token check "
      << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
}

TEST_F(ServicesSecurityTest, TokensExpireAndOldOnesAreDropped) {
  Start();
  uint32_t userId = 0;
  const httplib::Headers first = Guest("device-tokens", &userId);
  const int tokens = standin::ServicesLimits().tokensPerAccount;
  std::vector<httplib::Headers> later;
  for (int i = 0; i < tokens; ++i) {
    // With the first sign-in this makes one token more than an account may keep, so just the
    // oldest falls out and later.front() becomes the oldest one left.
    later.push_back(Guest("device-tokens"));
  }
  EXPECT_EQ(CodeOf(Get("/pid", first)), 3) << "beyond the newest " << tokens;
  EXPECT_EQ(CodeOf(Get("/pid", later.front())), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tokens WHERE user_id = ?", {int64_t{userId}}), tokens);

  // All the tokens were issued at the same clock value, so this one step expires them together.
  now_ += standin::ServicesLimits().tokenLifetimeSeconds + 1;
  EXPECT_EQ(CodeOf(Get("/pid", later.back())), 3) << "expired";
  const httplib::Headers fresh = Guest("device-other");
  EXPECT_EQ(CodeOf(Get("/pid", fresh)), 0);
  // Counts the whole table. The one row is the new guest's, so the other account's expired tokens
  // are deleted and not just refused.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tokens"), 1) << "expired tokens are dropped";
}

TEST_F(ServicesSecurityTest, GuestsPerPeerAreLimited) {
  standin::ServersApp::Options options;
  options.guestsPerPeer = 3;
  Start(options);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CodeOf(Get("/guest?uuid=device-" + std::to_string(i))), 0) << i;
  }
  // The fourth new device is over the limit of three. The limit is on creating guests, not on
  // signing in, as device-0 shows next.
  EXPECT_EQ(CodeOf(Get("/guest?uuid=device-new")), 145);
  EXPECT_EQ(CodeOf(Get("/guest?uuid=device-0")), 0) << "an existing guest signs in again";
  servers_test::RawClient other(app_.Port(), "127.0.0.2");
  // The same new device is accepted from another address, so the earlier refusal was tied to the
  // peer and not to the device.
  other.Send("GET /api/sg/guest?uuid=device-new HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_NE(other.Read(2s).find("\"code\":0"), std::string::npos);
}

// First gives the account something in each table queried below, then deletes it over the API and
// counts what is left. Without that preparation a count of 0 would prove nothing.
TEST_F(ServicesSecurityTest, DeletingAnAccountRemovesItsPersonalData) {
  Start();
  uint32_t promoter = 0;
  Guest("device-promoter", &promoter);
  uint32_t userId = 0;
  const httplib::Headers headers = PhoneAccount(kPhone, "password", &userId);
  ASSERT_EQ(
      CodeOf(Post("/rna", {{"ID", "11010519491231002X"}, {"realName", "Wang Fang"}}, headers)), 0);
  ASSERT_EQ(CodeOf(Post("/promotion/bind", {{"promoter", promoter}}, headers)), 0);
  // Leaves a pending code and a log entry under the phone number. Deletion has to find these by
  // address, since they are looked up without a user id.
  ASSERT_EQ(CodeOf(Post("/getVerificationCode", {{"mobile", kPhone}, {"usage", "forgetPassword"}})),
            0);
  ASSERT_EQ(CodeOf(Post("/cdkey/exchange", {{"cdkey", "WELCOME2026"}}, headers)), 0);
  app_.Store().CountShareClick(userId);

  auto res = client_->Delete("/api/sg/account", headers);
  ASSERT_TRUE(res);
  ASSERT_EQ(CodeOf(Json::parse(res->body, nullptr, false)), 0);
  const int64_t id = userId;
  // A new table that holds an account's data needs a query here and a step above that puts a row
  // into it.
  const std::pair<const char*, std::vector<standin::DbValue>> left[] = {
      {"SELECT COUNT(*) FROM accounts WHERE user_id = ?", {id}},
      {"SELECT COUNT(*) FROM real_names WHERE user_id = ?", {id}},
      {"SELECT COUNT(*) FROM tokens WHERE user_id = ?", {id}},
      {"SELECT COUNT(*) FROM promotions WHERE invitee = ?", {id}},
      {"SELECT COUNT(*) FROM share_clicks WHERE promoter = ?", {id}},
      {"SELECT COUNT(*) FROM cdkey_uses WHERE user_id = ?", {id}},
      {"SELECT COUNT(*) FROM codes WHERE address = ?", {std::string(kPhone)}},
      {"SELECT COUNT(*) FROM code_log WHERE address = ?", {std::string(kPhone)}},
  };
  for (const auto& [sql, params] : left) {
    EXPECT_EQ(Count(sql, params), 0) << sql;
  }
}

}  // namespace
