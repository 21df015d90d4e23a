/*
 * Sends requests through the gateway, runs frames until their callbacks fire, and then compares
 * what the callback got with the store's rows, the in-memory queue and the sequence counter. A
 * stored request must move all of these together, while a refused or failed one must leave them as
 * they were, so that the next request takes the next id without a gap. Most tests use a fixture
 * with no server address, which keeps accepted entries in the queue where they can be counted.
 * Result codes are compared as plain numbers, and frames are run by hand, so nothing reaches a
 * callback until a test runs one or stops the back end.
 */
#include <sqlite3.h>

#include <fstream>

#include "platform/lua/lua_state.h"
#include "tests/road/road_fixture.h"

namespace road_test {
namespace {

using backend::Api;
using backend::CommonResp;
using backend::OpLogManager;
using protocol::Gs;

class GatewayTest : public RoadFixture {
 protected:
  // The base set-up comes first because it sets the data folder and installs the rule scripts that
  // the start needs. The player is loaded last, since it goes into the rules that the start brings
  // up.
  void SetUp() override {
    RoadFixture::SetUp();
    StartBackend();
    LoadLocal(PlayerWithTree());
  }
};

TEST_F(GatewayTest, TwoRequestsInOneFrameRunInTheOrderSentEachWithItsOwnResponse) {
  std::vector<std::string> order;
  std::vector<std::shared_ptr<protocol::EchoResp>> responses;
  for (const char* text : {"first", "second"}) {
    protocol::EchoReq req;
    req.set_msg(text);
    Gs::Echo(req, [&](CommonResp<protocol::EchoResp> resp) {
      EXPECT_EQ(resp.Error.Code, 0);
      order.push_back(resp.Resp->msg());
      // Keeping the shared pointers holds both responses alive at once, so different addresses
      // later prove two objects and not one address used twice.
      responses.push_back(resp.Resp);
    });
    // The first is admitted inside its call.
    EXPECT_TRUE(Api::InRequest());
  }
  ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_NE(responses[0], responses[1]);
  EXPECT_FALSE(Api::InRequest());
  std::vector<OpLog> stored = DataService::DB().GetAllOpLog(pid_);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].SeqId, 1u);
  EXPECT_EQ(stored[1].SeqId, 2u);
  // Decoding the second row shows that the entry's data is the request itself and that id 2
  // belongs to the request sent second.
  protocol::EchoReq decoded;
  ASSERT_TRUE(decoded.ParseFromString(stored[1].Data));
  EXPECT_EQ(decoded.msg(), "second");
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(GatewayTest, WaitingRequestsStartInTheOrderSent) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    protocol::EchoReq req;
    req.set_msg(std::to_string(i));
    // The index is captured by value because the callback runs in a later frame, when the loop has
    // moved on; the vector is captured by reference and outlives the wait below.
    Gs::Echo(req, [&order, i](CommonResp<protocol::EchoResp>) { order.push_back(i); });
  }
  ASSERT_TRUE(RunUntil([&] { return order.size() == 5; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(GatewayTest, AHarvestIsStoredWithTheRulesNewRecordAndQueued) {
  std::optional<CommonResp<protocol::HarvestFruitsResp>> result;
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  req.set_num(1);
  Gs::HarvestFruits(req, [&](CommonResp<protocol::HarvestFruitsResp> resp) { result = resp; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  ASSERT_EQ(result->Error.Code, 0) << result->Error.Msg;
  ASSERT_EQ(result->Resp->items_size(), 1);
  // The response carries the new total and not the gain. The player starts with 100 gold, so a
  // figure above 100 shows that the harvest paid, and the stored record must hold the same figure.
  const int64_t gold = result->Resp->items(0).gold().gold();
  EXPECT_GT(gold, 100);

  auto row = DataService::DB().GetPlayer(pid_);
  ASSERT_TRUE(row.has_value());
  protocol::Player stored;
  ASSERT_TRUE(stored.ParseFromString(row->Data));
  EXPECT_EQ(stored.gold(), gold);
  EXPECT_EQ(stored.seq_id(), 1u);
  // Exact equality works because the test's clock stands still unless a test moves it.
  EXPECT_EQ(row->LastOperateAt, deviceMs_.load());
  std::vector<OpLog> entries = DataService::DB().GetAllOpLog(pid_);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].MsgId, 12);
  EXPECT_EQ(entries[0].Timestamp, deviceMs_.load());
  EXPECT_NE(entries[0].CheckSum, 0u);
  EXPECT_EQ(entries[0].Uid, pid_);
  EXPECT_EQ(entries[0].Data, req.SerializeAsString());
}

TEST_F(GatewayTest, ARuleRefusalStoresNothingAndKeepsTheCounter) {
  std::optional<CommonResp<protocol::HarvestFruitsResp>> result;
  protocol::HarvestFruitsReq req;
  req.set_type(5);  // no tree there
  Gs::HarvestFruits(req, [&](CommonResp<protocol::HarvestFruitsResp> resp) { result = resp; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->Error.Code, 1004);
  EXPECT_FALSE(result->Error.Msg.empty());
  EXPECT_TRUE(DataService::DB().GetAllOpLog(pid_).empty());
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
  EXPECT_EQ(OpLogManager::GetQueueLen(), 0u);
  // The refusal used no id: the counter is still 0 here, so this request takes id 1.
  EXPECT_EQ(Echo("after"), 0);
  EXPECT_EQ(backend::Consts::SeqId(), 1u);
}

TEST_F(GatewayTest, MoreThanTenThousandWaitingEntriesRefuseTheRequest) {
  // These entries exist only in the queue, with ids 1 to 10000 and sequence ids 1000 to 10999. The
  // store knows nothing of them, which is why it holds a single row at the end.
  std::vector<OpLog> pending(10000);
  for (size_t i = 0; i < pending.size(); ++i) {
    pending[i].Id = static_cast<int32_t>(i + 1);
    pending[i].SeqId = static_cast<uint32_t>(i + 1000);
    pending[i].MsgId = 9;
  }
  OpLogManager::InitLogQueue(pending);
  // The limit is checked against the entries already waiting: 10000 still lets a request in and
  // makes 10001, and the next one finds 10001 and is refused with -5.
  EXPECT_EQ(Echo("at the limit"), 0);
  EXPECT_EQ(OpLogManager::GetQueueLen(), 10001u);
  EXPECT_EQ(Echo("over the limit"), -5);
  EXPECT_EQ(OpLogManager::GetQueueLen(), 10001u);
  EXPECT_EQ(DataService::DB().GetAllOpLog(pid_).size(), 1u);
}

TEST_F(GatewayTest, TheClockCheckHoldsTheRequestUntilTheServerClockCatchesUp) {
  const int64_t now = backend::ServerTime::GetServerTime();
  backend::ServerTime::setLastOpTime(now);
  EXPECT_EQ(Echo("equal passes"), 0);

  // One millisecond ahead of the server clock is already enough to hold a request, while the equal
  // time above passed.
  backend::ServerTime::setLastOpTime(now + 1);
  std::optional<int32_t> code;
  protocol::EchoReq req;
  Gs::Echo(req, [&](CommonResp<protocol::EchoResp> resp) { code = resp.Error.Code; });
  for (int i = 0; i < 250; ++i) {  // 2.5 s of frame time
    Frame();
  }
  EXPECT_FALSE(code.has_value());
  EXPECT_TRUE(Api::InRequest());
  EXPECT_TRUE(OpLogManager::SyncTimeEnabled());
  // One wake-up entry per check: at once, after 1 s and after 2 s (the server cannot be reached,
  // so they stay queued).
  int markers = 0;
  for (const OpLog& entry : OpLogManager::Snapshot()) {
    markers += entry.Id == -1 ? 1 : 0;
  }
  EXPECT_EQ(markers, 3);
  EXPECT_GE(log_.Count(platform::LogType::Error), 3);
  // The server time follows the device clock, so one more millisecond brings it to the last
  // operation's time, and the held request passes at the next check.
  deviceMs_ += 1;
  ASSERT_TRUE(RunUntil([&] { return code.has_value(); }));
  EXPECT_EQ(*code, 0);
  EXPECT_FALSE(OpLogManager::SyncTimeEnabled());
  EXPECT_EQ(backend::ServerTime::lastOpTime(), now + 1);
}

TEST_F(GatewayTest, AScriptFailureCallsRecoverFirstAndFailsTheRequest) {
  // The temporary stream is closed at the end of this statement, so the broken script is
  // completely on disk before the start below.
  std::ofstream(client_.path() / "lua" / "op_echo.lua.out")
      << "return function() error('broken rule') end";
  backend::LogicInitor::Init();
  backend::ServerTime::SetServerTime(deviceMs_.load());
  LoadLocal(PlayerWithTree());
  // Both callbacks write to one list, so its order shows that recover ran before the request's own
  // callback.
  std::vector<std::string> events;
  Api::SetRecover([&](int32_t code, const std::string& msg) {
    events.push_back("recover " + std::to_string(code) + " " + msg);
  });
  protocol::EchoReq req;
  Gs::Echo(req, [&](CommonResp<protocol::EchoResp> resp) {
    events.push_back("done " + std::to_string(resp.Error.Code));
  });
  ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events[0], "recover -2 我心态崩了");
  EXPECT_EQ(events[1], "done -2");
  EXPECT_TRUE(DataService::DB().GetAllOpLog(pid_).empty());
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
}

// The rules answered, but their response does not decode: -1, without the restart of a script
// failure, and nothing stored.
TEST_F(GatewayTest, AResponseThatDoesNotDecodeFailsWithMinusOne) {
  // The doubled backslashes leave Lua's decimal escapes, which give the bytes 0xFF and 0xFE.
  // Neither can occur in UTF-8, so the response's text field cannot be decoded although the script
  // itself ran well.
  backend::LuaEnvManager::State()->DoString(
      "HandleMsg = function() return { msg = '\\255\\254' } end", "chunk");
  bool recovered = false;
  Api::SetRecover([&](int32_t, const std::string&) { recovered = true; });
  EXPECT_EQ(Echo("undecodable"), -1);
  // A recover call could still arrive after the request's callback, so a few more frames give it
  // the chance to show.
  for (int i = 0; i < 3; ++i) {
    Frame();
  }
  EXPECT_FALSE(recovered);
  EXPECT_TRUE(DataService::DB().GetAllOpLog(pid_).empty());
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
}

TEST_F(GatewayTest, AFailedStoreWriteReportsMinusFourOnceAndGivesTheIdBack) {
  // With the store closed the rules still run, and the request fails only when its result is to be
  // written.
  DataService::DB().Close();
  EXPECT_EQ(Echo("lost"), -4);
  // The extra frames would bring out a second report of the same failure.
  for (int i = 0; i < 5; ++i) {
    Frame();
  }
  EXPECT_EQ(CountErrors(-4), 1);
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
  EXPECT_EQ(OpLogManager::GetQueueLen(), 0u);
}

// A store that refuses the write inside the transaction: the rollback takes the record's update
// back, the id is given back, and the rules forget the refused harvest, so that the next stored
// record does not carry it.
TEST_F(GatewayTest, ARolledBackStoreWriteLeavesNoTraceInTheStoreTheCounterOrTheRules) {
  // Opens a second connection to the same database file. A trigger is part of the schema in the
  // file, so it also acts on the back end's own connection. SQLite wants the handle closed even
  // when opening failed, hence the close on both paths.
  auto execOnStore = [](const char* sql) {
    sqlite3* other = nullptr;
    int rc = sqlite3_open(DataService::DB().FilePath().c_str(), &other);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
    return rc;
  };
  // Only inserts into OpLog are refused. The update of the player's row is accepted at first, so
  // the unchanged gold below can only come from the rollback.
  ASSERT_EQ(execOnStore("CREATE TRIGGER refuse BEFORE INSERT ON OpLog "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            SQLITE_OK);
  std::optional<CommonResp<protocol::HarvestFruitsResp>> harvest;
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  req.set_num(1);
  Gs::HarvestFruits(req, [&](CommonResp<protocol::HarvestFruitsResp> resp) { harvest = resp; });
  ASSERT_TRUE(RunUntil([&] { return harvest.has_value(); }));
  EXPECT_EQ(harvest->Error.Code, -4);
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
  EXPECT_EQ(OpLogManager::GetQueueLen(), 0u);
  protocol::Player record;
  ASSERT_TRUE(record.ParseFromString(DataService::DB().GetPlayer(pid_)->Data));
  EXPECT_EQ(record.gold(), 100);

  // The trigger has to go before the next request, whose entry it would refuse as well.
  ASSERT_EQ(execOnStore("DROP TRIGGER refuse"), SQLITE_OK);
  EXPECT_EQ(Echo("after"), 0);
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{1}));
  ASSERT_TRUE(record.ParseFromString(DataService::DB().GetPlayer(pid_)->Data));
  EXPECT_EQ(record.seq_id(), 1u);
  EXPECT_EQ(record.gold(), 100);  // the refused harvest's gold is not there
}

// An export of the record that fails after the rules ran takes no sequence id, so the next
// entry continues the sequence without a gap, and the rules forget that operation too.
TEST_F(GatewayTest, AFailedExportLeavesNoGapInTheSequence) {
  EXPECT_EQ(Echo("first"), 0);
  // The replacement puts the real function back before it raises the error, because nothing after
  // the error would run. So exactly one export fails, and the request that follows is exported
  // normally.
  backend::LuaEnvManager::State()->DoString(
      "local real = SerializeUser\n"
      "SerializeUser = function(pid) SerializeUser = real; error('export broke') end",
      "chunk");
  // A harvest is used here and not an Echo because it changes the gold: a leftover of the failed
  // operation would show as more than 100 in the next stored record.
  std::optional<CommonResp<protocol::HarvestFruitsResp>> harvest;
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  req.set_num(1);
  Gs::HarvestFruits(req, [&](CommonResp<protocol::HarvestFruitsResp> resp) { harvest = resp; });
  ASSERT_TRUE(RunUntil([&] { return harvest.has_value(); }));
  EXPECT_EQ(harvest->Error.Code, -1);
  EXPECT_EQ(backend::Consts::SeqId(), 1u);

  EXPECT_EQ(Echo("second"), 0);
  std::vector<uint32_t> stored;
  for (const OpLog& entry : DataService::DB().GetAllOpLog(pid_)) {
    stored.push_back(entry.SeqId);
  }
  EXPECT_EQ(stored, (std::vector<uint32_t>{1, 2}));
  protocol::Player record;
  ASSERT_TRUE(record.ParseFromString(DataService::DB().GetPlayer(pid_)->Data));
  EXPECT_EQ(record.seq_id(), 2u);
  EXPECT_EQ(record.gold(), 100);
}

TEST_F(GatewayTest, StoppingTheBackEndCompletesTheWaitingRequestAndFreesTheGateway) {
  // Ten seconds ahead of the server clock, so the clock check keeps the request waiting and the
  // stop finds it unfinished.
  backend::ServerTime::setLastOpTime(backend::ServerTime::GetServerTime() + 10'000);
  std::optional<int32_t> code;
  protocol::EchoReq req;
  Gs::Echo(req, [&](CommonResp<protocol::EchoResp> resp) { code = resp.Error.Code; });
  Frame();
  EXPECT_TRUE(Api::InRequest());
  backend::LogicInitor::Destroy();
  // No frame runs between the stop and this check, so the waiting request's callback must have run
  // before Destroy returned.
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, -8);
  EXPECT_FALSE(Api::InRequest());
  // A request while the back end is stopped fails at once instead of hanging.
  backend::ServerTime::setLastOpTime(0);
  EXPECT_EQ(Echo("stopped"), -8);
}

// The callback never runs inside the sender's call, also while the back end is stopped.
TEST_F(GatewayTest, ARequestWhileStoppedCompletesInALaterFrame) {
  backend::LogicInitor::Destroy();
  std::optional<int32_t> code;
  protocol::EchoReq req;
  Gs::Echo(req, [&](CommonResp<protocol::EchoResp> resp) { code = resp.Error.Code; });
  EXPECT_FALSE(code.has_value());
  Frame();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, -8);
  EXPECT_FALSE(Api::InRequest());
}

// Work handed to the worker while the back end stops (a server-first acceptance arriving then)
// belongs to the old login: the next start drops it instead of running it against the new one.
TEST_F(GatewayTest, WorkLeftFromTheLastRunIsDroppedAtTheNextStart) {
  backend::LogicInitor::Destroy();
  // Atomic because the work would run on the worker's thread while the test reads the flag on its
  // own.
  std::atomic<bool> staleRan{false};
  Api::CommonReqAsyncExecutor().RunAsync([&staleRan] { staleRan = true; });
  StartBackend();
  LoadLocal(PlayerWithTree());
  EXPECT_EQ(Echo("fresh"), 0);  // the new worker has taken its list at least once
  EXPECT_FALSE(staleRan.load());
}

TEST(OpLogQueueTest, ARefusedServerFirstEntryLeavesWithoutTheMarkerBehindIt) {
  OpLog refused;
  refused.SeqId = 5;
  refused.MsgId = 12;
  OpLog stored = refused;
  stored.Id = 9;
  stored.SeqId = 4;
  OpLog marker;
  marker.Id = -1;
  // The queue holds a stored entry with sequence id 4, the refused one with 5, and a marker.
  // Removing 5 must take out the middle entry alone and keep the order of the others.
  OpLogManager::InitLogQueue({stored, refused, marker});
  OpLogManager::RemoveUnstored(5);
  std::vector<OpLog> left = OpLogManager::Snapshot();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].Id, 9);
  EXPECT_EQ(left[1].Id, -1);
  // The queue is shared by the whole process and this test has no fixture to tidy up, so it
  // empties the queue for the tests after it.
  OpLogManager::InitLogQueue({});
}

TEST(GatewayStartTest, AFailedLuaStartLeavesNothingRunning) {
  testing_support::TempDir dir;
  platform_test::LogCapture log;
  platform::Files::SetPersistentDataPath(dir.path());
  // No rule scripts were installed in the folder, so the Lua start fails.
  EXPECT_FALSE(backend::LogicInitor::Init());
  EXPECT_FALSE(backend::LogicInitor::IsInited());
  EXPECT_FALSE(Api::CommonReqAsyncExecutor().IsRunning());
  // Stopping must also be possible after a start that failed, when there is nothing to stop.
  backend::LogicInitor::Destroy();
  DataService::DB().Close();
}

}  // namespace
}  // namespace road_test

namespace road_test {
namespace {

TEST_F(GatewayTest, AServerFirstRequestWhoseExchangeFailsGivesItsIdBack) {
  // Nothing is expected to listen on this local port, so the exchange fails quickly and without a
  // real network.
  backend::Consts::InitHostPort("http://127.0.0.1:1");
  std::optional<backend::CommonResp<protocol::EchoResp>> result;
  protocol::EchoReq req;
  protocol::Gs::EchoSrvFst(req,
                           [&](backend::CommonResp<protocol::EchoResp> resp) { result = resp; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->Error.Code, -3);
  EXPECT_EQ(result->Error.Msg, "网络不佳");
  // The id taken for the exchange is back, and neither the queue nor the store keeps an entry for
  // a request the server did not accept.
  EXPECT_EQ(backend::Consts::SeqId(), 0u);
  EXPECT_EQ(backend::OpLogManager::GetQueueLen(), 0u);
  EXPECT_TRUE(DataService::DB().GetAllOpLog(pid_).empty());
  EXPECT_FALSE(backend::Api::InRequest());
}

}  // namespace
}  // namespace road_test
