#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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

namespace {

// A player whose batch is long does not stall the others, and a long batch is cut at the
// server's time budget: the answer accepts what was replayed, the rest comes with the next one.
class GameServerParallelTest : public servers_test::ServersFixture {
 protected:
  void SetUp() override {
    standin::ServersApp::Options options;
    options.batchBudget = Budget();
    options.gameMaxRequestBytes = 16u << 20;  // room for a batch that takes seconds
    StartServers(options);
    app_.Game().SetObserver([this](const standin::HttpRequest&) {
      std::lock_guard lock(mutex_);
      ++arrived_;
      arrival_.notify_all();
    });
  }
  // More than the long batch below takes, with room for a loaded machine.
  virtual std::chrono::milliseconds Budget() const { return std::chrono::seconds(5); }

  // Waits until `count` requests have reached the game server's handler (read and signed in),
  // then a moment more for the last one to take its player.
  void AwaitArrivals(int count) {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(
        arrival_.wait_for(lock, std::chrono::seconds(30), [&] { return arrived_ >= count; }));
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // A batch of echo operations that takes the server a good part of a second or more; the
  // sanitizers' build replays some ten times slower.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr uint32_t kOps = 30000;
#else
  static constexpr uint32_t kOps = 300000;
#endif
  static std::vector<Op> LongBatch() {
    std::vector<Op> ops;
    const int64_t now = NowMs();
    for (uint32_t i = 1; i <= kOps; ++i) {
      ops.push_back(Echo(i, now));
    }
    return ops;
  }

  std::mutex mutex_;
  std::condition_variable arrival_;
  int arrived_ = 0;
};

TEST_F(GameServerParallelTest, OnePlayersLongBatchStallsNobody) {
  const servers_test::Player heavy = NewPlayer("device-heavy");
  const servers_test::Player light = NewPlayer("device-light");
  const std::string body = UploadBody(LongBatch());
  servers_test::Answer heavyAnswer;
  std::atomic<bool> heavyAnswered{false};
  std::thread sender([&] {
    auto client = GameClient();
    heavyAnswer = Post(*client, heavy, body);
    heavyAnswered = true;
  });
  AwaitArrivals(1);  // the heavy batch is replaying
  const servers_test::Answer lightAnswer = Upload(light, {Echo(1, NowMs())});
  // Behind the heavy batch it would be answered only after it, whatever the machine's speed.
  EXPECT_FALSE(heavyAnswered) << "the light player waited for the heavy one";
  sender.join();
  EXPECT_EQ(lightAnswer.resp.code(), 0);
  ASSERT_EQ(heavyAnswer.status, 200);
  EXPECT_EQ(heavyAnswer.resp.code(), 0);
  EXPECT_GT(heavyAnswer.resp.seq_id(), 0u);
}

class GameServerBudgetTest : public GameServerParallelTest {
 protected:
  // Far shorter than the long batch takes on any machine.
  std::chrono::milliseconds Budget() const override { return std::chrono::milliseconds(100); }
};

TEST_F(GameServerBudgetTest, ALongBatchIsCutAtTheBudgetAndGoesOnWithTheNext) {
  const servers_test::Player heavy = NewPlayer("device-heavy");
  const std::vector<Op> ops = LongBatch();
  auto client = GameClient();
  const servers_test::Answer answer = Post(*client, heavy, UploadBody(ops));
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.resp.code(), 0);
  const uint32_t accepted = answer.resp.seq_id();
  EXPECT_GT(accepted, 0u);
  EXPECT_LT(accepted, kOps) << "the budget ended the batch";
  // The client sends the rest again; the server goes on where it stopped.
  const servers_test::Answer next =
      Upload(heavy, std::vector<Op>(ops.begin() + accepted, ops.begin() + accepted + 100));
  EXPECT_EQ(next.resp.code(), 0);
  EXPECT_EQ(next.resp.seq_id(), accepted + 100);
}

// While a player's batch runs, the next one waits its turn and any further one is turned away at
// once, so that one player cannot hold every worker.
TEST_F(GameServerParallelTest, APlayersBatchesBeyondTheNextAreTurnedAway) {
  const servers_test::Player heavy = NewPlayer("device-flood");
  const std::string body = UploadBody(LongBatch());
  servers_test::Answer running;
  servers_test::Answer waiting;
  std::thread first([&] {
    auto client = GameClient();
    running = Post(*client, heavy, body);
  });
  AwaitArrivals(1);
  std::thread second([&] {
    auto client = GameClient();
    waiting = Post(*client, heavy, UploadBody({}));
  });
  AwaitArrivals(2);
  const auto start = Clock::now();
  const servers_test::Answer turnedAway = Upload(heavy, {});
  const auto took = Clock::now() - start;
  first.join();
  second.join();
  EXPECT_EQ(running.status, 200);
  EXPECT_EQ(waiting.status, 200);
  EXPECT_EQ(turnedAway.status, 503);
  EXPECT_LT(took, std::chrono::milliseconds(1000)) << "turned away at once, not after the batch";
}

}  // namespace

namespace {

class GameServerConcurrencyTest : public servers_test::ServersFixture {};

// Players uploading at once each keep their own sequence, and every accepted operation is
// stored once.
TEST_F(GameServerConcurrencyTest, PlayersAtOnceKeepTheirOwnSequences) {
  constexpr int kPlayers = 12;
  constexpr uint32_t kBatches = 8;
  constexpr uint32_t kOps = 50;
  std::vector<servers_test::Player> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(NewPlayer("device-many-" + std::to_string(i)));
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const servers_test::Player& player : players) {
    threads.emplace_back([&, player] {
      auto client = GameClient();
      for (uint32_t batch = 0; batch < kBatches; ++batch) {
        std::vector<Op> ops;
        for (uint32_t i = 1; i <= kOps; ++i) {
          ops.push_back(Echo(batch * kOps + i, NowMs()));
        }
        const servers_test::Answer answer = Post(*client, player, UploadBody(ops));
        if (answer.resp.code() != 0 || answer.resp.seq_id() != (batch + 1) * kOps) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
  for (const servers_test::Player& player : players) {
    EXPECT_EQ(app_.Game().Store().Player(player.pid)->seqId, kBatches * kOps);
    EXPECT_EQ(app_.Game().Store().Ops(player.pid).size(), kBatches * kOps);
  }
}

// A retry racing its original (the same operations, and more) is replayed on top of it, never
// beside it: what the server answered as accepted is what it keeps.
TEST_F(GameServerConcurrencyTest, OnePlayersBatchesRunOneAtATime) {
  for (int round = 0; round < 6; ++round) {
    const servers_test::Player player = NewPlayer("device-race-" + std::to_string(round));
    std::vector<Op> ops;
    for (uint32_t i = 1; i <= 300; ++i) {
      protocol::SetClientSettingReq setting;
      setting.set_key("k" + std::to_string(i % 10));
      setting.set_value(static_cast<int32_t>(i));
      ops.push_back({i, protocol::SetClientSetting, setting.SerializeAsString(), NowMs()});
    }
    const std::string original = UploadBody(std::vector<Op>(ops.begin(), ops.begin() + 200));
    const std::string retry = UploadBody(ops);
    servers_test::Answer first;
    servers_test::Answer second;
    std::thread a([&] {
      auto client = GameClient();
      first = Post(*client, player, original);
    });
    std::thread b([&] {
      auto client = GameClient();
      second = Post(*client, player, retry);
    });
    a.join();
    b.join();
    ASSERT_EQ(first.resp.code(), 0) << first.resp.msg();
    ASSERT_EQ(second.resp.code(), 0) << second.resp.msg();
    EXPECT_EQ(second.resp.seq_id(), 300u);
    EXPECT_EQ(app_.Game().Store().Player(player.pid)->seqId, 300u) << round;
    protocol::Player record;
    ASSERT_TRUE(record.ParseFromString(app_.Game().Store().Player(player.pid)->record));
    EXPECT_EQ(record.client_setting().at("k0"), 300) << round;
  }
}

}  // namespace
