// The game server's address: what the gateway may answer, what is stored, and the time-outs.
// The gateway here is a loopback server of the test, so that it can answer what the stand-in
// never would (refused addresses, errors, a slow reply).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "backend/api/consts.h"
#include "game/startup/game_manager.h"
#include "game/startup/game_server_address.h"
#include "platform/core/preferences.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "tests/startup/startup_world.h"
#include "tests/support/loopback_server.h"

namespace startup_test {
namespace {

using game::GameManager;
using game::GameServerAddress;
using Json = nlohmann::ordered_json;

// Reads the raw preference under the key, not GameManager::GameServerHostPort(), so a test sees
// the exact text kept there whatever the manager makes of it.
std::string StoredAddress() {
  return platform::Preferences::Shared().GetString(GameManager::GameServerHostPortKey);
}

TEST(GameServerAddressTest, GatewayAnswersAreHostsAndPortsOrNothing) {
  // An empty address stands for a refusal, which the loop gets by turning an empty optional into
  // "".
  struct Case {
    Json data;
    std::string address;  // "" when refused
  };
  const std::vector<Case> cases = {
      {{{"address", "game.example.org"}, {"port", 443}}, "https://game.example.org:443"},
      {{{"address", "10.0.0.2"}, {"port", 8443}}, "https://10.0.0.2:8443"},
      {{{"address", "::1"}, {"port", 9000}}, "https://[::1]:9000"},
      {{{"address", "a-b.c"}, {"port", 1}}, "https://a-b.c:1"},
      {{{"address", "localhost"}, {"port", 65535}}, "https://localhost:65535"},
      {{{"address", "game.example.org"}, {"port", 443.0}}, "https://game.example.org:443"},
      {{{"address", "evil.org/steal?x="}, {"port", 443}}, ""},
      {{{"address", "user@evil.org"}, {"port", 443}}, ""},
      {{{"address", "evil.org:80"}, {"port", 443}}, ""},
      {{{"address", "evil.org#x"}, {"port", 443}}, ""},
      {{{"address", "a b"}, {"port", 443}}, ""},
      {{{"address", ""}, {"port", 443}}, ""},
      {{{"address", "a..b"}, {"port", 443}}, ""},
      {{{"address", "-a.org"}, {"port", 443}}, ""},
      {{{"address", "a-.org"}, {"port", 443}}, ""},
      {{{"address", "1.2.3.256"}, {"port", 443}}, ""},
      {{{"address", std::string(64, 'a') + ".org"}, {"port", 443}}, ""},
      {{{"address", "[::1]"}, {"port", 443}}, ""},
      {{{"address", 12345}, {"port", 443}}, ""},
      {{{"address", "game.example.org"}, {"port", 0}}, ""},
      {{{"address", "game.example.org"}, {"port", 65536}}, ""},
      {{{"address", "game.example.org"}, {"port", -443}}, ""},
      {{{"address", "game.example.org"}, {"port", 443.5}}, ""},
      {{{"address", "game.example.org"}, {"port", "443"}}, ""},
      {{{"address", "game.example.org"}, {"port", true}}, ""},
      {{{"address", "game.example.org"}, {"port", 18446744073709551615ull}}, ""},
      {{{"address", "game.example.org"}}, ""},
      {{{"port", 443}}, ""},
      {Json::array({1, 2}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.dump());
    EXPECT_EQ(GameServerAddress::FromGateway(c.data).value_or(""), c.address);
    // What the gateway parser produces must pass the stored form's parser unchanged; otherwise an
    // address saved in one run would be refused when read back.
    if (!c.address.empty()) {
      EXPECT_EQ(GameServerAddress::FromStored(c.address).value_or(""), c.address);
    }
  }
}

TEST(GameServerAddressTest, AStoredAddressIsReadBackOnlyInItsOwnForm) {
  // Nearly every row is one step away from an accepted text. "0443" has the value 443 but is not
  // how the port is written, "::1" lacks its brackets, and "[nothost]" has brackets around
  // something that is no IPv6 address.
  const std::vector<std::string> refused = {"http://game.example.org:443",
                                            "https://game.example.org",
                                            "https://game.example.org:",
                                            "https://game.example.org:0",
                                            "https://game.example.org:65536",
                                            "https://game.example.org:0443",
                                            "https://game.example.org:443/x",
                                            "https://evil.org/x:443",
                                            "https://:443",
                                            "https://::1:443",
                                            "https://[nothost]:443",
                                            "game.example.org:443",
                                            "https://a b:443"};
  for (const std::string& text : refused) {
    EXPECT_FALSE(GameServerAddress::FromStored(text).has_value()) << text;
  }
}

// ---- the lookup

class GatewayTest : public StartupWorld {
 protected:
  // The base set-up comes first, and the route is registered before the server starts. The back
  // end is given an address of its own that no gateway answer uses, so a test can tell "left
  // alone" from "replaced".
  void SetUp() override {
    StartupWorld::SetUp();
    gateway_.server().Get("/api/sg/serverinfo",
                          [this](const httplib::Request& req, httplib::Response& res) {
                            // Runs on a thread of the server, not of the test, which is why the
                            // counter and the delay are atomic.
                            ++requests_;
                            EXPECT_EQ(req.get_param_value("server_type"), "gateway");
                            // The sleep comes before the status and body are read, so after a
                            // lookup that gave up early this handler can still be using the
                            // fixture's members.
                            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
                            res.status = status_;
                            res.set_content(body_, "application/json");
                          });
    // One request a connection: a stop then waits for no idle connection.
    gateway_.server().set_keep_alive_max_count(1);
    gateway_.Start();
    sdk::SdkSettings::Current().servers["Dev"] = gateway_.Url("/");
    sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
    sdk::ZylSDKHttp::isNetworkOk = true;
    backend::Consts::InitHostPort("https://own.example.org:1");
  }
  // The gateway stops first because its handler captures this fixture. The members are destroyed
  // in reverse order, body_ before gateway_, so leaving the stop to the destructor would be too
  // late.
  void TearDown() override {
    gateway_.Stop();
    StartupWorld::TearDown();
  }

  // Runs the lookup to its end; the wall time it took.
  double Lookup() {
    const auto started = std::chrono::steady_clock::now();
    bool done = false;
    // The callback has to come on failure as well as on success, since the refused and timed-out
    // cases wait for it too. It holds a reference to a local, so it must not run after this
    // function has returned.
    GameManager::ConfigInit([&done] { done = true; });
    EXPECT_TRUE(RunUntil([&] { return done; }, 20));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  // Call it before Lookup(), while no request is being handled: status_ and body_ are plain
  // members that the server's thread reads.
  void Answer(int status, const std::string& body) {
    status_ = status;
    body_ = body;
  }

  testing_support::LoopbackServer gateway_;
  std::atomic<int> requests_{0};
  std::atomic<int> delayMs_{0};
  int status_ = 200;
  std::string body_;
};

TEST_F(GatewayTest, AGoodAnswerIsStoredAndUsedAndAnythingElseKeepsTheStoredAddress) {
  const std::string cached = "https://cached.example.org:7000";
  struct Case {
    int status;
    std::string body;
    std::string stored;   // the stored address afterwards
    // The outcome is that of the HTTP exchange, not the "code" in the body: a 200 with code 5, a
    // bad host or no JSON at all is still a failure, logged with "OK".
    std::string failure;  // the outcome named in the failure log, "" for success
  };
  const std::vector<Case> cases = {
      {200, R"({"code":0,"data":{"address":"game.example.org","port":8443}})",
       "https://game.example.org:8443", ""},
      {200, R"({"code":5,"data":{"address":"game.example.org","port":8443}})", cached, "OK"},
      {200, R"({"code":0,"data":{"address":"evil.org/x?","port":8443}})", cached, "OK"},
      {200, R"({"code":0,"data":{"address":"game.example.org","port":0}})", cached, "OK"},
      {200, R"({"code":0})", cached, "OK"},
      {200, "not json", cached, "OK"},
      {500, R"({"code":0,"data":{"address":"game.example.org","port":8443}})", cached, "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Stored anew for each row, or the address accepted in the first row would pass for the kept
    // one in the rows after it.
    GameManager::GameServerHostPort(cached);
    Answer(c.status, c.body);
    // The log is compared by count, so that lines written before this lookup do not matter to the
    // success row.
    const int failures = CountLogged("请求服务器信息失败");
    Lookup();
    EXPECT_EQ(GameManager::GameServerHostPort(), c.stored);
    // The stored address and the one the back end uses are separate values, and both must agree
    // after success and failure alike.
    EXPECT_EQ(backend::Consts::HostPort(), c.stored);
    if (c.failure.empty()) {
      EXPECT_EQ(CountLogged("请求服务器信息失败"), failures);
    } else {
      EXPECT_TRUE(Logged("请求服务器信息失败, codeHttp:" + c.failure));
    }
  }
}

TEST_F(GatewayTest, WithAStoredAddressASlowGatewayIsLeftAfterOneSecond) {
  GameManager::GameServerHostPort("https://cached.example.org:7000");
  Answer(200, R"({"code":0,"data":{"address":"late.example.org","port":9}})");
  // The answer takes 1.6 s and the upper bound below is 1.5 s, so a lookup that waited for the
  // reply cannot pass. The lower bound of 0.9 s shows that the gateway was given its time first.
  delayMs_ = 1600;
  const double seconds = Lookup();
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 1.5);
  EXPECT_EQ(backend::Consts::HostPort(), "https://cached.example.org:7000");
  EXPECT_TRUE(Logged("请求服务器信息失败"));
}

TEST_F(GatewayTest, WithoutAStoredAddressTheGatewayIsWaitedFor) {
  Answer(200, R"({"code":0,"data":{"address":"late.example.org","port":9}})");
  // Longer than the one second allowed when an address is stored, so the late answer is only taken
  // if that limit does not apply here.
  delayMs_ = 1200;
  Lookup();
  EXPECT_EQ(backend::Consts::HostPort(), "https://late.example.org:9") << LogText();
  EXPECT_EQ(StoredAddress(), "https://late.example.org:9");
}

TEST_F(GatewayTest, WithoutNetworkNoneIsAskedAndWithNothingStoredTheBackEndKeepsItsOwn) {
  // With the flag off the lookup must still finish, and the request count stays at zero both
  // times. Only the stored address differs between the two halves: without one the back end's
  // address stays, with one it is replaced.
  sdk::ZylSDKHttp::isNetworkOk = false;
  Lookup();
  EXPECT_EQ(requests_, 0);
  EXPECT_EQ(backend::Consts::HostPort(), "https://own.example.org:1");
  GameManager::GameServerHostPort("https://cached.example.org:7000");
  Lookup();
  EXPECT_EQ(requests_, 0);
  EXPECT_EQ(backend::Consts::HostPort(), "https://cached.example.org:7000");
}

TEST_F(GatewayTest, AStoredAddressOfAnotherFormIsIgnored) {
  // Written straight to the preferences, past GameManager, to plant a text that the stored form
  // does not allow.
  platform::Preferences::Shared().SetString(GameManager::GameServerHostPortKey,
                                            "https://evil.org/x:1");
  // Without network no gateway answer can set the address, so the result below depends on the
  // stored text alone.
  sdk::ZylSDKHttp::isNetworkOk = false;
  Lookup();
  EXPECT_EQ(backend::Consts::HostPort(), "https://own.example.org:1");
  EXPECT_TRUE(Logged("缓存的服务器地址无效"));
  GameManager::GameServerHostPort("https://evil.org/x:1");
  EXPECT_EQ(StoredAddress(), "https://evil.org/x:1") << "not stored over";
}

}  // namespace
}  // namespace startup_test
