// What a hostile client can take of the stand-in servers: slow and idle sockets, bodies that
// are too large or encoded, many ranges.
#include <chrono>
#include <thread>

#include "standin/servers/download_host.h"
#include "tests/servers/raw_client.h"
#include "tests/servers/servers_fixture.h"

namespace {

using namespace std::chrono_literals;
using servers_test::RawClient;
using Clock = std::chrono::steady_clock;

// The status code of the first answer in text, or 0.
int StatusOf(const std::string& text) {
  if (text.rfind("HTTP/1.1 ", 0) != 0 || text.size() < 12) {
    return 0;
  }
  return std::stoi(text.substr(9, 3));
}

class HttpLimitsTest : public servers_test::ServersFixture {
 protected:
  void SetUp() override {}

  void Start(standin::HttpLimits limits = {}) {
    standin::ServersApp::Options options;
    options.http = limits;
    StartServers(options);
    player_ = NewPlayer("device-limits");
  }

  // Whether a normal client gets its answer from each port within `limit`.
  void ExpectServedWithin(std::chrono::milliseconds limit) {
    const auto start = Clock::now();
    httplib::Client services("127.0.0.1", app_.Port());
    services.set_read_timeout(5, 0);
    auto res = services.Get("/api/sg/pid", Headers(player_));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto game = GameClient();
    game->set_read_timeout(5, 0);
    EXPECT_EQ(Post(*game, player_, UploadBody({})).status, 200);
    EXPECT_LT(Clock::now() - start, limit);
  }

  std::string GameHead(const std::string& extra, bool signedIn = true) const {
    std::string head = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (signedIn) {
      head +=
          "Uid: " + std::to_string(player_.uid) + "\r\nAuthorization: " + player_.token + "\r\n";
    }
    return head + extra + "\r\n";
  }

  servers_test::Player player_;
};

// Slow and idle sockets on both ports do not decide whether others are served.
TEST_F(HttpLimitsTest, SlowAndIdleSocketsDoNotHoldUpOthers) {
  Start();
  std::vector<std::unique_ptr<RawClient>> sockets;
  for (int port : {app_.Port(), app_.Game().Port()}) {
    for (int i = 0; i < 32; ++i) {
      auto slow = std::make_unique<RawClient>(port);
      ASSERT_TRUE(slow->Connected());
      // A partial request line (or the first bytes of a TLS hello), then nothing yet.
      ASSERT_TRUE(slow->Send(port == app_.Port() ? "GET /api/sg HT" : std::string("\x16\x03", 2)));
      sockets.push_back(std::move(slow));
    }
    for (int i = 0; i < 16; ++i) {
      sockets.push_back(std::make_unique<RawClient>(port));
    }
  }
  std::this_thread::sleep_for(100ms);
  ExpectServedWithin(1s);
  for (auto& slow : sockets) {
    slow->Send("T");  // a byte more does not buy them the server either
  }
  ExpectServedWithin(1s);
}

// A request's head and body each have a deadline, however steadily their bytes trickle in.
TEST_F(HttpLimitsTest, HeadsAndBodiesHaveDeadlines) {
  standin::HttpLimits limits;
  limits.headDeadline = 400ms;
  limits.bodyDeadline = 400ms;
  Start(limits);
  struct Case {
    const char* what;
    int port;
    std::string first;
    std::string trickle;
  };
  const Case cases[] = {
      {"services head", app_.Port(), "GET /api/sg HTTP/1.1\r\nX-Slow: ", "a"},
      {"services body", app_.Port(),
       "POST /api/sg/login/mobile HTTP/1.1\r\nContent-Length: 1000\r\n\r\n", "{"},
      {"game handshake", app_.Game().Port(), std::string("\x16\x03\x01", 3), std::string(1, '\0')},
      {"idle services", app_.Port(), "", ""},
  };
  for (const Case& c : cases) {
    RawClient slow(c.port);
    ASSERT_TRUE(slow.Connected()) << c.what;
    ASSERT_TRUE(c.first.empty() || slow.Send(c.first)) << c.what;
    const auto start = Clock::now();
    bool closed = false;
    while (!closed && Clock::now() - start < 3s) {
      if (!c.trickle.empty()) {
        slow.Send(c.trickle);
      }
      closed = slow.ClosedWithin(100ms);
    }
    EXPECT_TRUE(closed) << c.what;
    EXPECT_LT(Clock::now() - start, 1500ms) << c.what;
  }
  ExpectServedWithin(1s);
}

TEST_F(HttpLimitsTest, ConnectionsPerAddressAreCapped) {
  standin::HttpLimits limits;
  limits.connectionsPerAddress = 4;
  Start(limits);
  for (int port : {app_.Port(), app_.Game().Port()}) {
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 4; ++i) {
      held.push_back(std::make_unique<RawClient>(port, "127.0.0.3"));
    }
    for (auto& socket : held) {
      EXPECT_FALSE(socket->ClosedWithin(100ms)) << port;
    }
    RawClient extra(port, "127.0.0.3");
    EXPECT_TRUE(extra.ClosedWithin(1s)) << port;
    // Another address is served meanwhile.
    RawClient other(port, "127.0.0.4");
    EXPECT_FALSE(other.ClosedWithin(100ms)) << port;
  }
  ExpectServedWithin(1s);
}

// What the client never sends, and bodies over the limit, are refused from their head: the
// answer comes before a byte of the body is sent.
TEST_F(HttpLimitsTest, BodiesAreRefusedBeforeTheyAreRead) {
  Start();
  const std::string services = "POST /api/sg/login/mobile HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  struct Case {
    const char* what;
    bool game;
    std::string head;
    int status;
  };
  const Case cases[] = {
      {"services: a declared length over the limit", false,
       services + "Content-Length: 300000000\r\n\r\n", 413},
      {"services: chunked", false, services + "Transfer-Encoding: chunked\r\n\r\n10000000\r\n",
       411},
      {"services: compressed", false,
       services + "Content-Encoding: gzip\r\nContent-Length: 1000\r\n\r\n", 415},
      {"game: not signed in", true, GameHead("Content-Length: 500000\r\n", false), 401},
      {"game: a forged token", true,
       "POST / HTTP/1.1\r\nUid: " + std::to_string(player_.uid) +
           "\r\nAuthorization: forged\r\nContent-Length: 500000\r\n\r\n",
       401},
      {"game: a declared length over the limit", true, GameHead("Content-Length: 300000000\r\n"),
       413},
      {"game: chunked", true, GameHead("Transfer-Encoding: chunked\r\n") + "10000000\r\n", 411},
      {"game: compressed", true, GameHead("Content-Encoding: gzip\r\nContent-Length: 400000\r\n"),
       415},
  };
  for (const Case& c : cases) {
    RawClient client(c.game ? app_.Game().Port() : app_.Port(), "127.0.0.1",
                     c.game ? app_.Game().CaFile() : std::filesystem::path());
    ASSERT_TRUE(client.Connected()) << c.what;
    ASSERT_TRUE(client.Send(c.head)) << c.what;
    EXPECT_EQ(StatusOf(client.Read(2s, 12)), c.status) << c.what;
  }
  ExpectServedWithin(1s);
}

// Many ranges of a script file are answered with the whole file, once.
TEST_F(HttpLimitsTest, RangesAreServedWhole) {
  Start();
  httplib::Client client("127.0.0.1", app_.Port());
  const std::string base = standin::DownloadHost::DefaultBasePath();
  auto list = client.Get((base + "/version").c_str());
  ASSERT_TRUE(list);
  const auto release = app_.Downloads().Release(std::stoul(list->body));
  ASSERT_TRUE(release.has_value());
  const std::string& file = release->files.at("config.lua.out");
  std::string ranges = "bytes=0-0";
  for (int i = 1; i < 2000; ++i) {
    ranges += "," + std::to_string(i % 100) + "-" + std::to_string(i % 100 + 3000);
  }
  auto res = client.Get((base + "/" + std::to_string(release->version) + "/config.lua.out").c_str(),
                        {{"Range", ranges}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, file);
}

}  // namespace
