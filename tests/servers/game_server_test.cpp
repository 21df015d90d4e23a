#include <chrono>
#include <functional>

#include "standin/servers/game_server.h"
#include "standin/servers/game_store.h"
#include "tests/servers/servers_fixture.h"

namespace {

using servers_test::Op;
using Clock = std::chrono::steady_clock;

class GameServerTest : public servers_test::ServersFixture {};

// Small answers on a kept connection go out at once, on both ports: a delayed acknowledgement of
// the client would hold back every answer written in two parts by 40 ms.
TEST_F(GameServerTest, SmallExchangesOnAKeptConnectionAreNotHeldBack) {
  const servers_test::Player player = NewPlayer("device-nodelay");
  auto game = GameClient();
  httplib::Client services("127.0.0.1", app_.Port());
  services.set_keep_alive(true);
  const httplib::Headers headers = Headers(player);
  struct Case {
    const char* port;
    std::function<bool()> exchange;
  };
  const Case cases[] = {
      {"game", [&] { return Post(*game, player, UploadBody({})).status == 200; }},
      {"services",
       [&] {
         auto res = services.Get("/api/sg/pid", headers);
         return res && res->status == 200;
       }},
  };
  constexpr int kExchanges = 40;
  for (const Case& c : cases) {
    ASSERT_TRUE(c.exchange()) << c.port;  // the connection is open
    const auto start = Clock::now();
    for (int i = 0; i < kExchanges; ++i) {
      ASSERT_TRUE(c.exchange()) << c.port;
    }
    const auto elapsed = Clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(kExchanges * 15))
        << c.port << ": " << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
        << " ms";
  }
}

// The store prepares each statement once, however many batches it keeps.
TEST_F(GameServerTest, BatchesReuseThePreparedStatements) {
  const servers_test::Player player = NewPlayer("device-statements");
  ASSERT_EQ(Upload(player, {Echo(1, NowMs())}).resp.code(), 0);
  const int64_t prepared = app_.Game().Store().StatementsPrepared();
  for (uint32_t batch = 0; batch < 5; ++batch) {
    std::vector<Op> ops;
    for (uint32_t i = 0; i < 20; ++i) {
      ops.push_back(Echo(2 + batch * 20 + i, NowMs()));
    }
    const servers_test::Answer answer = Upload(player, ops);
    ASSERT_EQ(answer.resp.code(), 0) << answer.resp.msg();
  }
  EXPECT_EQ(app_.Game().Store().StatementsPrepared(), prepared);
  EXPECT_EQ(app_.Game().Store().Player(player.pid)->seqId, 101u);
}

}  // namespace
