// The game server as the authority over what a client claims and when it says it acted.
#include "standin/servers/game_authority.h"
#include "standin/servers/game_store.h"
#include "tests/servers/servers_fixture.h"

namespace {

using servers_test::Op;
using standin::OperationAuthority;

// Uploads operations to a game server whose clock is pinned to one instant and checks which ones
// it accepts. A test builds claims or echoes, uploads them one by one through Send or as one
// batch, then compares the answer's code with the store and the saved player record. Accepted
// operations change the player's state for later uploads, so the rows of the case tables depend on
// their order.
constexpr int64_t kServerNow = 1'800'000'000'000;

constexpr const char* kGoldMail =
    R"({"objects":[{"type":1,"subtype":1,"num":30}],"title":{"En":"Gold"}})";
constexpr const char* kDiamondMail =
    R"({"objects":[{"type":1,"subtype":2,"quality":0,"level":0,"num":5},)"
    R"({"type":1,"subtype":1,"num":7}],"title":{"En":"Two things"}})";

struct Item {
  int32_t type = 1;
  int32_t subtype = 0;
  int32_t num = 0;
};

// Calls that go through Send pass 0 as seqId because Send overwrites it; only a batch given
// straight to Upload needs real numbers here.
Op Claim(uint32_t seqId, uint32_t type, int64_t id, const std::vector<Item>& items,
         int64_t timestamp = kServerNow) {
  protocol::GetObjectReq claim;
  claim.set_type(type);
  claim.set_id(id);
  for (const Item& item : items) {
    protocol::GetObjectItem* object = claim.add_items();
    object->set_type(item.type);
    object->set_subtype(item.subtype);
    object->set_num(item.num);
  }
  return {seqId, protocol::GetObject, claim.SerializeAsString(), timestamp};
}

class GameAuthorityTest : public servers_test::ServersFixture {
 protected:
  void SetUp() override {
    standin::ServersApp::Options options;
    options.clock = [] { return kServerNow; };
    StartServers(options);
    player_ = NewPlayer("device-claims");
    other_ = NewPlayer("device-other");
  }

  standin::GameStore& Store() { return app_.Game().Store(); }

  int64_t Mail(const servers_test::Player& to, const char* content) {
    // The store takes the sending time in seconds, hence the division of the millisecond clock. A
    // refused mail comes back as -1.
    return Store().SendMail(to.pid, 0, "test", content, kServerNow / 1000).value_or(-1);
  }

  // Uploads one operation after the player's last accepted one; its answer.
  protocol::SyncOpLogBatchResp Send(Op op) {
    // The number is read from the store each time, so after a refusal the next operation reuses
    // the same one. A player with no stored entry counts as 0, which makes the first operation
    // number 1.
    op.seqId = Store().Player(player_.pid).value_or(standin::GamePlayer{}).seqId + 1;
    return Upload(player_, {op}).resp;
  }

  protocol::Player Record() {
    protocol::Player record;
    // The stored player is dereferenced unchecked, so call this only once the player has an entry
    // in the store.
    EXPECT_TRUE(record.ParseFromString(Store().Player(player_.pid)->record));
    return record;
  }

  servers_test::Player player_;
  servers_test::Player other_;
};

TEST_F(GameAuthorityTest, AMailIsClaimedOnlyAsSentAndOnlyOnce) {
  const int64_t gold = Mail(player_, kGoldMail);
  const int64_t twoThings = Mail(player_, kDiamondMail);
  const int64_t othersMail = Mail(other_, kGoldMail);
  constexpr int32_t kMax = 2147483647;
  struct Case {
    const char* what;
    Op op;
    int32_t code;
  };
  // The order matters: the mail in `gold` is refused three times for wrong items while still open,
  // which shows that a refusal does not use it up. Only then is it claimed as sent, and the repeat
  // after that fails as an unknown mail rather than for its items.
  const Case cases[] = {
      {"a mail never sent", Claim(0, 0, 999, {{1, 1, 30}}), OperationAuthority::kUnknownMail},
      {"another player's mail", Claim(0, 0, othersMail, {{1, 1, 30}}),
       OperationAuthority::kUnknownMail},
      {"more than attached", Claim(0, 0, gold, {{1, 2, kMax}}), OperationAuthority::kBadItems},
      {"another count", Claim(0, 0, gold, {{1, 1, 31}}), OperationAuthority::kBadItems},
      {"one more attachment", Claim(0, 0, gold, {{1, 1, 30}, {1, 2, 1}}),
       OperationAuthority::kBadItems},
      {"attachments reordered", Claim(0, 0, twoThings, {{1, 1, 7}, {1, 2, 5}}),
       OperationAuthority::kBadItems},
      {"as sent", Claim(0, 0, gold, {{1, 1, 30}}), 0},
      {"as sent, two attachments", Claim(0, 0, twoThings, {{1, 2, 5}, {1, 1, 7}}), 0},
      {"claimed again", Claim(0, 0, gold, {{1, 1, 30}}), OperationAuthority::kUnknownMail},
      {"an ad reward never announced", Claim(0, 6, 77, {}), OperationAuthority::kUnknownMail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.op).code(), c.code) << c.what;
  }
  // 30 from the first mail plus 7 from the second; any refused claim that still paid out would
  // change this sum.
  EXPECT_EQ(Record().gold(), 37);
  EXPECT_EQ(Record().diamond(), 5);
  EXPECT_TRUE(Store().Mail(player_.pid, gold)->claimed);
  EXPECT_FALSE(Store().Mail(other_.pid, othersMail)->claimed);
}

TEST_F(GameAuthorityTest, TheSameMailClaimedTwiceInOneBatchIsRefused) {
  const int64_t gold = Mail(player_, kGoldMail);
  const servers_test::Answer answer =
      Upload(player_, {Claim(1, 0, gold, {{1, 1, 30}}), Claim(2, 0, gold, {{1, 1, 30}})});
  EXPECT_EQ(answer.resp.code(), OperationAuthority::kUnknownMail);
  // The batch reports the error of its second claim, yet the first one stands: the sequence stops
  // at 1 and the gold is 30, neither 0 nor 60.
  EXPECT_EQ(answer.resp.seq_id(), 1u);
  EXPECT_EQ(Record().gold(), 30);
}

TEST_F(GameAuthorityTest, AnAdRewardIsClaimedOnceAfterItsAnnouncement) {
  ASSERT_TRUE(Store().SendAdReward(player_.pid, 12345678901234ull));
  // Announcing the same task a second time is refused, so it cannot open a second reward.
  EXPECT_FALSE(Store().SendAdReward(player_.pid, 12345678901234ull));
  // An ad reward is claimed with type 6, the task number as the id and no items.
  EXPECT_EQ(Send(Claim(0, 6, 12345678901234ll, {})).code(), 0);
  EXPECT_EQ(Send(Claim(0, 6, 12345678901234ll, {})).code(), OperationAuthority::kUnknownMail);
  EXPECT_FALSE(Store().AdRewardOpen(player_.pid, 12345678901234ull));
  EXPECT_EQ(Record().ad_times(), 1);
}

TEST_F(GameAuthorityTest, OperationsAreDatedInOrderAndNotAheadOfTheServer) {
  // The server checks with the allowance the rule scripts keep their limits on.
  const int64_t allowance = app_.Game().ClockAllowanceMs();
  EXPECT_EQ(allowance, 10'000);
  struct Case {
    const char* what;
    int64_t timestamp;
    int32_t code;
  };
  // Each row is measured against the last accepted timestamp, which refused rows leave alone. An
  // equal time passes and an earlier one does not. Once the row at kServerNow + 10'000 is
  // accepted, even the server's own time is 10 seconds too early.
  const Case cases[] = {
      {"a while ago", kServerNow - 3'600'000, 0},
      {"later", kServerNow - 1000, 0},
      {"at the same time", kServerNow - 1000, 0},
      {"before the previous one", kServerNow - 2000, OperationAuthority::kTimestampRefused},
      {"a day ahead", kServerNow + 86'400'000, OperationAuthority::kTimestampRefused},
      {"just past the allowance", kServerNow + allowance + 1,
       OperationAuthority::kTimestampRefused},
      {"at the allowance", kServerNow + allowance, 0},
      {"back to the server's time", kServerNow, OperationAuthority::kTimestampRefused},
  };
  for (const Case& c : cases) {
    const protocol::SyncOpLogBatchResp answer = Send(Echo(0, c.timestamp));
    EXPECT_EQ(answer.code(), c.code) << c.what << ": " << answer.msg();
  }
  EXPECT_EQ(Store().Player(player_.pid)->lastTimestamp, kServerNow + allowance);
}

// A refused fast time is not accepted by dating it a day later, and the next operation cannot
// be dated back again.
TEST_F(GameAuthorityTest, AFastTimeDatedADayLaterIsRefused) {
  protocol::FastTimeReq fast;
  const std::string data = fast.SerializeAsString();
  // 86'400'000 ms is one day, far past the allowance of 10'000 ms.
  EXPECT_EQ(Send({0, protocol::FastTime, data, kServerNow + 86'400'000}).code(),
            OperationAuthority::kTimestampRefused);
  // The sequence has not moved, so the refused operation's number is still free.
  EXPECT_EQ(Store().Player(player_.pid).value_or(standin::GamePlayer{}).seqId, 0u);
}

}  // namespace
