#include <httplib.h>

#include "protocol/system.pb.h"
#include "tests/road/road_fixture.h"
#include "tests/support/loopback_server.h"

namespace road_test {
namespace {

using backend::OpLogManager;

constexpr uint32_t kThisDevice = 5;
constexpr int64_t kServerNow = 1'900'000'000'000;

// The player load against a fake game server whose login answer each case sets; uploads are
// refused, so the queue stays as the load left it.
class UserDataTest : public RoadFixture {
 protected:
  void SetUp() override {
    RoadFixture::SetUp();
    fake_.server().Post("/", [this](const httplib::Request& req, httplib::Response& res) {
      protocol::SyncOpLogBatchReq batch;
      batch.ParseFromString(req.body);
      if (batch.log_logs_size() == 1 && batch.log_logs(0).msg_id() == 1) {
        logins_++;
        std::lock_guard lock(mutex_);
        if (loginStatus_ != 200) {
          res.status = loginStatus_;
          res.set_content(loginBody_, "application/json");
          return;
        }
        res.set_content(answer_.SerializeAsString(), "application/octet-stream");
        return;
      }
      res.status = 503;
    });
    fake_.server().set_keep_alive_max_count(1);
    fake_.Start();
    backend::Consts::InitHostPort(fake_.Url());
    StartBackend();
    backend::ServerTime::ResetForTest();
    backend::ServerTime::SetDeviceClock([this] { return deviceMs_.load(); });
  }

  void ServerAnswers(uint32_t serverSeq, uint32_t lastDevice) {
    protocol::Player player;
    player.set_seq_id(serverSeq);
    player.set_gold(7);
    std::lock_guard lock(mutex_);
    answer_.set_timestamp(kServerNow);
    answer_.set_device_id(kThisDevice);
    answer_.set_last_device_id(lastDevice);
    answer_.set_player(player.SerializeAsString());
  }

  // A local record with this seq id and stored entries with these ids.
  void StoreLocal(uint32_t localSeq, const std::vector<uint32_t>& opSeqs) {
    ASSERT_FALSE(DataService::DB().SetDeviceId(pid_, kThisDevice).Code);
    protocol::Player player;
    player.set_gold(1000);
    player.set_seq_id(localSeq);
    const std::string data = player.SerializeAsString();
    DataService::DB().UpdatePlayerAndClearOpLog(pid_, data);
    for (uint32_t seq : opSeqs) {
      OpLog entry;
      entry.SeqId = seq;
      entry.MsgId = 9;
      entry.Timestamp = 1;
      ASSERT_TRUE(DataService::DB().UpdatePlayerWithOpLog(pid_, data, entry).has_value());
    }
  }

  struct Outcome {
    bool done = false;
    std::optional<backend::UserDataResp> resp;
    int32_t code = 0;
    std::string msg;
  };
  Outcome Load(bool network) {
    auto outcome = std::make_shared<Outcome>();
    app_->Tasks().Start(backend::UserData::UserDataReq(
        network,
        [outcome](const backend::UserDataResp& resp) {
          outcome->done = true;
          outcome->resp = resp;
        },
        [outcome](int32_t code, const std::string& msg) {
          outcome->done = true;
          outcome->code = code;
          outcome->msg = msg;
        }));
    EXPECT_TRUE(RunUntil([&] { return outcome->done; }));
    return *outcome;
  }

  std::vector<uint32_t> StoredSeqIds() {
    std::vector<uint32_t> ids;
    for (const OpLog& entry : DataService::DB().GetAllOpLog(pid_)) {
      ids.push_back(entry.SeqId);
    }
    return ids;
  }
  std::vector<uint32_t> QueuedBizSeqIds() {
    std::vector<uint32_t> ids;
    for (const OpLog& entry : OpLogManager::Snapshot()) {
      if (entry.MsgId >= 3) {
        ids.push_back(entry.SeqId);
      }
    }
    return ids;
  }
  bool DeviceReportQueued() {
    for (const OpLog& entry : OpLogManager::Snapshot()) {
      protocol::LastDeviceIdUpdateReq report;
      if (entry.MsgId == 2 && report.ParseFromString(entry.Data) &&
          report.device_id() == kThisDevice && entry.SeqId == 0 && entry.Id == 0) {
        return true;
      }
    }
    return false;
  }

  testing_support::LoopbackServer fake_;
  std::atomic<int> logins_{0};
  std::mutex mutex_;
  protocol::UserDataResp answer_;  // guarded by mutex_
  int loginStatus_ = 200;          // guarded by mutex_
  std::string loginBody_;          // guarded by mutex_
};

TEST_F(UserDataTest, TheReconciliationTableDecidesWhichRecordIsUsed) {
  struct Case {
    const char* name;
    uint32_t serverSeq;
    uint32_t localSeq;
    std::vector<uint32_t> stored;
    uint32_t lastDevice;
    bool local;
    std::vector<uint32_t> queued;
  };
  const Case cases[] = {
      {"local ahead by its entries", 7, 10, {8, 9, 10}, kThisDevice, true, {8, 9, 10}},
      {"entries with a gap", 7, 10, {9, 10}, kThisDevice, false, {}},
      {"both at the same id", 10, 10, {}, kThisDevice, true, {}},
      {"local behind", 10, 8, {}, kThisDevice, false, {}},
      {"across the wrap", 0xFFFFFFFE, 1, {0xFFFFFFFF, 0, 1}, kThisDevice, true, {0xFFFFFFFF, 0, 1}},
      {"another device played last", 7, 10, {8, 9, 10}, 99, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend::Consts::SetDeviceId(0);
    DataService::DB().Clear(pid_);
    StoreLocal(c.localSeq, c.stored);
    ServerAnswers(c.serverSeq, c.lastDevice);
    Outcome outcome = Load(true);
    ASSERT_TRUE(outcome.resp.has_value()) << outcome.code << " " << outcome.msg;
    ASSERT_NE(outcome.resp->Player, nullptr);
    EXPECT_EQ(outcome.resp->Player->gold(), c.local ? 1000 : 7);
    EXPECT_EQ(outcome.resp->Timestamp, kServerNow);
    EXPECT_EQ(outcome.resp->LastDeviceId, c.lastDevice);
    // The load ends with the FixData operation, which takes the next id.
    const uint32_t next = (c.local ? c.localSeq : c.serverSeq) + 1;
    std::vector<uint32_t> queued = c.queued;
    queued.push_back(next);
    std::vector<uint32_t> stored = c.local ? c.stored : std::vector<uint32_t>{};
    stored.push_back(next);
    EXPECT_EQ(QueuedBizSeqIds(), queued);
    EXPECT_EQ(StoredSeqIds(), stored);
    EXPECT_EQ(backend::Consts::SeqId(), next);
    EXPECT_EQ(DeviceReportQueued(), c.lastDevice != kThisDevice);
    EXPECT_GE(backend::ServerTime::GetServerTime(), kServerNow);
    protocol::Player record;
    ASSERT_TRUE(record.ParseFromString(DataService::DB().GetPlayer(pid_)->Data));
    EXPECT_EQ(record.gold(), c.local ? 1000 : 7);
  }
}

TEST_F(UserDataTest, WithoutALocalRecordTheServersIsTakenAndTheDeviceStored) {
  ServerAnswers(3, kThisDevice);
  Outcome outcome = Load(false);  // the login call is made whatever the network flag says
  ASSERT_TRUE(outcome.resp.has_value()) << outcome.code << " " << outcome.msg;
  EXPECT_EQ(logins_.load(), 1);
  EXPECT_EQ(outcome.resp->DeviceId, kThisDevice);
  EXPECT_EQ(DataService::DB().GetDeviceId(pid_), kThisDevice);
  EXPECT_EQ(backend::Consts::DeviceId(), kThisDevice);
  EXPECT_EQ(backend::Consts::SeqId(), 4u);  // 3, then FixData
  EXPECT_TRUE(DeviceReportQueued());
  EXPECT_EQ(outcome.resp->Player->gold(), 7);
}

TEST_F(UserDataTest, OfflineTheLocalRecordAndAllItsEntriesAreUsedWithoutALoginCall) {
  StoreLocal(3, {1, 2, 3});
  backend::ServerTime::SetServerTime(deviceMs_.load());
  Outcome outcome = Load(false);
  ASSERT_TRUE(outcome.resp.has_value());
  EXPECT_EQ(logins_.load(), 0);
  EXPECT_EQ(outcome.resp->Timestamp, 0);
  EXPECT_EQ(outcome.resp->Player->gold(), 1000);
  EXPECT_EQ(QueuedBizSeqIds(), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_FALSE(DeviceReportQueued());
  EXPECT_EQ(backend::ServerTime::GetServerTime(), deviceMs_.load());
}

TEST_F(UserDataTest, AFailedLoginFallsBackToTheLocalRecordExceptForABadToken) {
  StoreLocal(2, {1, 2});
  backend::ServerTime::SetServerTime(deviceMs_.load());
  {
    std::lock_guard lock(mutex_);
    loginStatus_ = 500;
    loginBody_ = R"({"code":10007,"msg":"busy"})";
  }
  Outcome fallback = Load(true);
  ASSERT_TRUE(fallback.resp.has_value());
  EXPECT_EQ(fallback.resp->Player->gold(), 1000);
  EXPECT_EQ(QueuedBizSeqIds(), (std::vector<uint32_t>{1, 2, 3}));

  {
    std::lock_guard lock(mutex_);
    loginStatus_ = 401;
    loginBody_ = R"({"code":3,"msg":"bad token"})";
  }
  Outcome refused = Load(true);
  EXPECT_FALSE(refused.resp.has_value());
  EXPECT_EQ(refused.code, 3);
  EXPECT_EQ(refused.msg, "bad token");
}

// An error status is a failure whatever its body says: a body with code 0 must neither replace
// the stored record nor set the server clock.
TEST_F(UserDataTest, AnErrorStatusWithCodeZeroIsAFailedLogin) {
  {
    std::lock_guard lock(mutex_);
    loginStatus_ = 500;
    loginBody_ = R"({"code":0,"msg":"maintenance"})";
  }
  Outcome withoutLocal = Load(true);
  EXPECT_FALSE(withoutLocal.resp.has_value());
  EXPECT_EQ(withoutLocal.code, -3);
  EXPECT_FALSE(DataService::DB().GetPlayer(pid_).has_value());

  StoreLocal(2, {1, 2});
  backend::ServerTime::SetServerTime(deviceMs_.load());
  Outcome fallback = Load(true);
  ASSERT_TRUE(fallback.resp.has_value());
  EXPECT_EQ(fallback.resp->Player->gold(), 1000);
  EXPECT_EQ(fallback.resp->Timestamp, 0);
  EXPECT_EQ(StoredSeqIds(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(QueuedBizSeqIds(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(backend::ServerTime::GetServerTime(), deviceMs_.load());
  protocol::Player record;
  ASSERT_TRUE(record.ParseFromString(DataService::DB().GetPlayer(pid_)->Data));
  EXPECT_EQ(record.gold(), 1000);
}

TEST_F(UserDataTest, ALocalBanOutlastsTheServersNone) {
  StoreLocal(0, {});
  backend::ServerTime::SetServerTime(kServerNow);
  EXPECT_EQ(DataService::DB().ForbiddenLogin(pid_), 300);
  ServerAnswers(0, kThisDevice);
  Outcome outcome = Load(true);
  ASSERT_TRUE(outcome.resp.has_value());
  EXPECT_EQ(outcome.resp->ForbiddenLoginLeftTime, 300);
}

TEST_F(UserDataTest, AStoreThatCannotTakeTheServersRecordEndsInTheErrorCallback) {
  ServerAnswers(3, kThisDevice);
  DataService::DB().Close();
  Outcome outcome = Load(true);
  EXPECT_FALSE(outcome.resp.has_value());
  EXPECT_NE(outcome.code, 0);
}

}  // namespace
}  // namespace road_test
