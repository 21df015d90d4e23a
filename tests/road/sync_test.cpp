#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backend/http/http.h"
#include "protocol/system.pb.h"
#include "tests/road/road_fixture.h"
#include "tests/support/loopback_server.h"

namespace road_test {
namespace {

using backend::CommonResp;
using backend::OpLogManager;
using protocol::Gs;

// What the game server saw: each request's headers and batch.
struct Seen {
  std::string authorization;
  std::string uid;
  std::string cv;
  protocol::SyncOpLogBatchReq batch;
};

class SyncTest : public RoadFixture {
 protected:
  void SetUp() override {
    RoadFixture::SetUp();
    StartServers();
    servers_.Game().SetObserver([this](const standin::HttpRequest& req) {
      Seen seen;
      seen.authorization = req.Header("Authorization");
      seen.uid = req.Header("Uid");
      seen.cv = req.Header("CV");
      seen.batch.ParseFromString(req.body);
      std::lock_guard lock(seenMutex_);
      seen_.push_back(std::move(seen));
    });
  }

  // The server's copy of the player, and the client taking it through the player load.
  void LoadFromServer(const protocol::Player& player) {
    standin::GamePlayer seeded;
    seeded.record = player.SerializeAsString();
    seeded.seqId = player.seq_id();
    ASSERT_TRUE(servers_.Game().Store().Commit(pid_, seeded, {}));
    StartBackend();
    bool loaded = false;
    app_->Tasks().Start(backend::UserData::UserDataReq(
        true, [&](const backend::UserDataResp&) { loaded = true; },
        [](int32_t code, const std::string& msg) { FAIL() << code << " " << msg; }));
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    // The load's FixData operation (id 1) goes up first.
    ASSERT_TRUE(RunUntil([&] {
      return OpLogManager::GetQueueLen() == 0 && DataService::DB().GetAllOpLog(pid_).empty();
    }));
    ASSERT_EQ(backend::Consts::SeqId(), 1u);
  }

  std::vector<Seen> SeenUploads() {
    std::lock_guard lock(seenMutex_);
    std::vector<Seen> uploads;
    for (const Seen& seen : seen_) {
      if (seen.batch.log_logs_size() != 1 || seen.batch.log_logs(0).msg_id() != 1) {
        uploads.push_back(seen);
      }
    }
    return uploads;
  }

  // Makes n stored and queued Echo entries while the game server cannot be reached, once the
  // load's own entries have gone up.
  void MakeOfflineEntries(int n) {
    ASSERT_TRUE(RunUntil([] { return OpLogManager::GetQueueLen() == 0; }));
    base_ = backend::Consts::SeqId();
    backend::Consts::InitHostPort("http://127.0.0.1:1");
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(Echo("offline " + std::to_string(i)), 0);
    }
  }

  std::mutex seenMutex_;
  std::vector<Seen> seen_;  // guarded by seenMutex_
  uint32_t base_ = 0;       // the sequence id before the offline entries
};

TEST_F(SyncTest, AHarvestReachesTheGameServerAndItsAcknowledgementDeletesTheRow) {
  LoadFromServer(PlayerWithTree());
  std::optional<CommonResp<protocol::HarvestFruitsResp>> result;
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  req.set_num(1);
  Gs::HarvestFruits(req, [&](CommonResp<protocol::HarvestFruitsResp> resp) { result = resp; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  ASSERT_EQ(result->Error.Code, 0) << result->Error.Msg;

  ASSERT_TRUE(RunUntil([&] {
    return DataService::DB().GetAllOpLog(pid_).empty() && OpLogManager::GetQueueLen() == 0 &&
           servers_.Game().Store().Ops(pid_).size() == 2;
  }));
  std::vector<Seen> uploads = SeenUploads();
  ASSERT_FALSE(uploads.empty());
  const protocol::OpLogItem* harvest = nullptr;
  for (const Seen& seen : uploads) {
    EXPECT_EQ(seen.authorization, token_);
    EXPECT_EQ(seen.uid, std::to_string(uid_));
    EXPECT_EQ(seen.cv, backend::Consts::VersionText());
    for (const auto& item : seen.batch.log_logs()) {
      if (item.msg_id() == 12) {
        harvest = &item;
      }
    }
  }
  ASSERT_NE(harvest, nullptr);
  EXPECT_EQ(harvest->seq_id(), 2u);
  EXPECT_EQ(harvest->data(), req.SerializeAsString());
  EXPECT_EQ(harvest->timestamp(), backend::ServerTime::lastOpTime());
  EXPECT_NE(harvest->check_sum(), 0u);
  EXPECT_EQ(harvest->code_version(),
            static_cast<uint32_t>(backend::Config::GetInstance()->version));

  // The server replayed it to the same record.
  protocol::Player serverRecord;
  ASSERT_TRUE(serverRecord.ParseFromString(servers_.Game().Store().Player(pid_)->record));
  EXPECT_EQ(serverRecord.gold(), result->Resp->items(0).gold().gold());
  EXPECT_EQ(serverRecord.seq_id(), 2u);
  // The device report of the first login went up too.
  EXPECT_EQ(servers_.Game().Store().Player(pid_)->lastDeviceId, backend::Consts::DeviceId());
}

TEST_F(SyncTest, TwoHundredFiftyEntriesGoUpAsHundredHundredFiftyWithAnOkAfterEach) {
  LoadFromServer(protocol::Player());
  ASSERT_TRUE(RunUntil([&] { return OpLogManager::GetQueueLen() == 0; }));
  const size_t exchangesBefore = SeenUploads().size();
  const int okBefore = CountErrors(-10);
  MakeOfflineEntries(250);
  ASSERT_EQ(OpLogManager::GetQueueLen(), 250u);
  backend::Consts::InitHostPort(servers_.Game().BaseUrl());
  ASSERT_TRUE(RunUntil([&] {
    return OpLogManager::GetQueueLen() == 0 && DataService::DB().GetAllOpLog(pid_).empty();
  }));
  std::vector<Seen> uploads = SeenUploads();
  std::vector<int> sizes;
  for (size_t i = exchangesBefore; i < uploads.size(); ++i) {
    sizes.push_back(uploads[i].batch.log_logs_size());
  }
  EXPECT_EQ(sizes, (std::vector<int>{100, 100, 50}));
  EXPECT_EQ(servers_.Game().Store().Player(pid_)->seqId, base_ + 250);
  ASSERT_TRUE(RunUntil([&] { return CountErrors(-10) - okBefore == 3; }));
  EXPECT_GE(CountErrors(-3), 1);
}

TEST_F(SyncTest, ASequenceErrorWithTheEntriesStoredIsMendedSilently) {
  LoadFromServer(protocol::Player());
  MakeOfflineEntries(3);
  // The queue lost its head: only the last of the three is left.
  std::vector<OpLog> stored = DataService::DB().GetAllOpLog(pid_);
  ASSERT_EQ(stored.size(), 3u);
  OpLogManager::InitLogQueue({stored[2]});
  backend::Consts::InitHostPort(servers_.Game().BaseUrl());
  ASSERT_TRUE(RunUntil([&] { return servers_.Game().Store().Player(pid_)->seqId == base_ + 3; }));
  ASSERT_TRUE(RunUntil([&] { return OpLogManager::GetQueueLen() == 0; }));
  for (int i = 0; i < 5; ++i) {
    Frame();
  }
  EXPECT_EQ(CountErrors(10001), 0);
}

TEST_F(SyncTest, ASequenceErrorWithAGapReachesTheGame) {
  LoadFromServer(protocol::Player());
  MakeOfflineEntries(3);
  DataService::DB().DeleteOpLog(pid_, base_ + 1);
  std::vector<OpLog> stored = DataService::DB().GetAllOpLog(pid_);
  OpLogManager::InitLogQueue(stored);
  backend::Consts::InitHostPort(servers_.Game().BaseUrl());
  ASSERT_TRUE(RunUntil([&] { return CountErrors(10001) >= 1; }));
  EXPECT_EQ(servers_.Game().Store().Player(pid_)->seqId, base_);
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{base_ + 2, base_ + 3}));
}

TEST_F(SyncTest, AServerFirstRequestRunsTheRulesOnlyAfterTheServerAccepted) {
  LoadFromServer(PlayerWithTree());
  std::optional<CommonResp<protocol::HarvestFruitsResp>> result;
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  req.set_num(1);
  Gs::HarvestFruitsSrvFst(req,
                          [&](CommonResp<protocol::HarvestFruitsResp> resp) { result = resp; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  ASSERT_EQ(result->Error.Code, 0) << result->Error.Msg;
  EXPECT_EQ(servers_.Game().Store().Player(pid_)->seqId, 2u);
  // Stored after the server took it, under the player id, and not queued again.
  std::vector<OpLog> stored = DataService::DB().GetAllOpLog(pid_);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].SeqId, 2u);
  EXPECT_EQ(stored[0].CheckSum, 0u);
  protocol::Player local;
  ASSERT_TRUE(local.ParseFromString(DataService::DB().GetPlayer(pid_)->Data));
  EXPECT_EQ(local.gold(), result->Resp->items(0).gold().gold());
  EXPECT_EQ(local.seq_id(), 2u);
  EXPECT_FALSE(backend::Api::InRequest());
}

TEST_F(SyncTest, AServerFirstRequestTheServerRefusesGivesItsIdBack) {
  LoadFromServer(protocol::Player());  // no tree: the server's rules refuse the harvest
  std::optional<CommonResp<protocol::HarvestFruitsResp>> result;
  protocol::HarvestFruitsReq req;
  req.set_type(1);
  Gs::HarvestFruitsSrvFst(req,
                          [&](CommonResp<protocol::HarvestFruitsResp> resp) { result = resp; });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->Error.Code, 1004);
  EXPECT_EQ(backend::Consts::SeqId(), 1u);
  EXPECT_TRUE(DataService::DB().GetAllOpLog(pid_).empty());
  EXPECT_EQ(OpLogManager::GetQueueLen(), 0u);
  EXPECT_FALSE(backend::Api::InRequest());
  EXPECT_EQ(Echo("next"), 0);
  EXPECT_EQ(backend::Consts::SeqId(), 2u);
}

TEST_F(SyncTest, NoticesQueuedForThePlayerReachTheirHandlerInOrder) {
  LoadFromServer(protocol::Player());
  std::vector<int64_t> mails;
  backend::LogicInitor::RegisterNotifyHandler(0, [&](const protocol::Notify& notify) {
    protocol::Email email;
    ASSERT_TRUE(email.ParseFromString(notify.data()));
    mails.push_back(email.id());
  });
  for (int64_t id : {41, 42}) {
    protocol::Email email;
    email.set_id(id);
    servers_.Game().Store().AddNotice(pid_, 0, email.SerializeAsString());
  }
  backend::Api::QueueSyncOperation();
  ASSERT_TRUE(RunUntil([&] { return mails.size() == 2; }));
  EXPECT_EQ(mails, (std::vector<int64_t>{41, 42}));
  backend::LogicInitor::RegisterNotifyHandler(0, nullptr);
}

TEST_F(SyncTest, TheGameServerRefusesABadTokenAndAForeignCheckSum) {
  LoadFromServer(protocol::Player());
  std::optional<std::pair<int32_t, std::string>> failure;
  backend::Consts::InitUser(uid_, pid_, "not-the-token", "debug");
  app_->Tasks().Start(backend::Http::UserDataReq(
      5, nullptr, [&](int32_t code, const std::string& msg) { failure.emplace(code, msg); }));
  ASSERT_TRUE(RunUntil([&] { return failure.has_value(); }));
  EXPECT_EQ(failure->first, 3);

  backend::Consts::InitUser(uid_, pid_, token_, "debug");
  protocol::EchoReq echo;
  echo.set_msg("forged");
  OpLog forged;
  forged.Id = 1;
  forged.SeqId = backend::Consts::SeqId() + 1;
  forged.MsgId = protocol::Echo;
  forged.Timestamp = deviceMs_.load();
  forged.CheckSum = 12345;
  forged.Data = echo.SerializeAsString();
  OpLogManager::InitLogQueue({forged});
  ASSERT_TRUE(RunUntil([&] { return CountErrors(standin::GameServer::kCheckSumMismatch) >= 1; }));
  EXPECT_EQ(servers_.Game().Store().Player(pid_)->seqId, forged.SeqId - 1);
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{forged.SeqId}));
}

// Answers of a fake game server on plain loopback HTTP.
class FakeServerTest : public RoadFixture {
 protected:
  void SetUp() override {
    RoadFixture::SetUp();
    fake_.server().Post("/", [this](const httplib::Request& req, httplib::Response& res) {
      requests_++;
      std::lock_guard lock(answerMutex_);
      answer_(req, res);
    });
    fake_.server().set_keep_alive_max_count(1);
    fake_.Start();
    backend::Consts::InitHostPort(fake_.Url());
  }
  void Answer(std::function<void(const httplib::Request&, httplib::Response&)> answer) {
    std::lock_guard lock(answerMutex_);
    answer_ = std::move(answer);
  }

  testing_support::LoopbackServer fake_;
  std::atomic<int> requests_{0};
  std::mutex answerMutex_;
  std::function<void(const httplib::Request&, httplib::Response&)> answer_ =
      [](const httplib::Request&, httplib::Response& res) { res.status = 503; };
};

TEST_F(FakeServerTest, ErrorBodiesGiveTheirCodeOrMinusThree) {
  struct Case {
    const char* body;
    const char* type;
    int32_t code;
    const char* msg;
  };
  const Case cases[] = {
      {R"({"code":10007,"msg":"too old"})", "application/json", 10007, "too old"},
      {"<html>bad gateway</html>", "text/html", -3, nullptr},
      {R"({"msg":"no code"})", "application/json", -3, nullptr},
      {R"({"code":"7"})", "application/json", -3, nullptr},
      {R"({"code":0,"msg":"maintenance"})", "application/json", -3, nullptr},
  };
  for (const Case& c : cases) {
    platform::HttpResult result;
    result.status = 500;
    result.error = "HTTP/1.1 500 Internal Server Error";
    result.body = c.body;
    protocol::SyncOpLogBatchResp resp;
    backend::Error error = backend::Http::ReadAnswer(result, resp);
    EXPECT_EQ(error.Code, c.code) << c.body;
    if (c.msg != nullptr) {
      EXPECT_EQ(error.Msg, c.msg);
    }
  }
  // And through the sync thread.
  Answer([](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(R"({"code":10007,"msg":"too old"})", "application/json");
  });
  StartBackend();
  backend::OpLogManager::QueueSyncOperation();
  ASSERT_TRUE(RunUntil([&] { return CountErrors(10007) >= 1; }));
  Answer([](const httplib::Request&, httplib::Response& res) {
    res.status = 502;
    res.set_content("<html>bad gateway</html>", "text/html");
  });
  ASSERT_TRUE(RunUntil([&] { return CountErrors(-3) >= 1; }));
  EXPECT_EQ(CountErrors(-10), 0);
}

// An error status with code 0 in its body is a failed exchange: nothing leaves the queue or the
// store, and the game hears -3, not that the server was reached.
TEST_F(FakeServerTest, AnErrorStatusWithCodeZeroKeepsTheQueueAndTheStore) {
  Answer([](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(R"({"code":0,"msg":"maintenance"})", "application/json");
  });
  StartBackend();
  LoadLocal(PlayerWithTree());
  ASSERT_EQ(Echo("kept"), 0);
  ASSERT_TRUE(RunUntil([&] { return requests_.load() >= 2 && CountErrors(-3) >= 2; }));
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(DataService::DB().GetAllOpLog(pid_).size(), 1u);
  EXPECT_EQ(CountErrors(-10), 0);
  EXPECT_EQ(CountErrors(0), 0);
}

// A failure while the sync thread handles an answer (here the game's queue-length handler
// throws) takes the failure path instead of ending the process, and the thread goes on.
TEST_F(FakeServerTest, AFailureInsideTheExchangeTakesTheFailurePath) {
  Answer([](const httplib::Request& req, httplib::Response& res) {
    protocol::SyncOpLogBatchReq batch;
    batch.ParseFromString(req.body);
    protocol::SyncOpLogBatchResp resp;
    if (batch.log_logs_size() > 0) {
      resp.set_seq_id(batch.log_logs(batch.log_logs_size() - 1).seq_id());
      resp.set_persisted_seq_id(resp.seq_id());
    }
    res.set_content(resp.SerializeAsString(), "application/octet-stream");
  });
  StartBackend();
  std::atomic<int> failuresLeft{1};
  backend::LogicInitor::RegisterOpLogNumChangedHandler(
      [&](OpLogManager::OpLogNumChangeType type, int32_t) {
        if (type == OpLogManager::OpLogNumChangeType::Delete && failuresLeft-- > 0) {
          throw std::runtime_error("the handler broke");
        }
      });
  OpLog entry;
  entry.Id = 1;
  entry.SeqId = 1;
  entry.MsgId = protocol::Echo;
  OpLogManager::InitLogQueue({entry});
  ASSERT_TRUE(RunUntil([&] { return CountErrors(-3) >= 1; }));
  bool reported = false;
  for (const auto& [code, msg] : Errors()) {
    reported = reported || (code == -3 && msg == "the handler broke");
  }
  EXPECT_TRUE(reported);
  entry.Id = 2;
  entry.SeqId = 2;
  OpLogManager::QueueOperation(entry);
  ASSERT_TRUE(RunUntil([&] { return OpLogManager::GetQueueLen() == 0 && CountErrors(-10) >= 1; }));
  EXPECT_GE(requests_.load(), 2);
}

TEST_F(FakeServerTest, AnAcknowledgementAcrossTheWrapDropsOnlyTheEntriesUpToIt) {
  Answer([](const httplib::Request&, httplib::Response& res) {
    protocol::SyncOpLogBatchResp resp;
    resp.set_seq_id(0xFFFFFFFF);
    resp.set_persisted_seq_id(0xFFFFFFFF);
    res.set_content(resp.SerializeAsString(), "application/octet-stream");
  });
  StartBackend();
  std::vector<OpLog> entries;
  for (uint32_t seq : {0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 1u}) {
    OpLog entry;
    entry.Id = static_cast<int32_t>(entries.size() + 1);
    entry.SeqId = seq;
    entry.MsgId = 9;
    entries.push_back(entry);
  }
  std::mutex changesMutex;
  std::vector<std::pair<OpLogManager::OpLogNumChangeType, int32_t>> changes;
  backend::LogicInitor::RegisterOpLogNumChangedHandler(
      [&](OpLogManager::OpLogNumChangeType type, int32_t length) {
        std::lock_guard lock(changesMutex);
        changes.emplace_back(type, length);
      });
  OpLogManager::InitLogQueue(entries);
  ASSERT_TRUE(RunUntil([&] { return requests_.load() >= 2; }));
  EXPECT_EQ(QueuedSeqIds(), (std::vector<uint32_t>{0, 1}));
  ASSERT_TRUE(RunUntil([&] { return CountErrors(-10) >= 2; }));
  std::lock_guard lock(changesMutex);
  ASSERT_GE(changes.size(), 3u);
  EXPECT_EQ(changes[0], std::make_pair(OpLogManager::OpLogNumChangeType::Init, 4));
  EXPECT_EQ(changes[1], std::make_pair(OpLogManager::OpLogNumChangeType::Delete, 2));
  // The next answer accepts nothing and still reports the length.
  EXPECT_EQ(changes[2], std::make_pair(OpLogManager::OpLogNumChangeType::Delete, 2));
}

TEST_F(FakeServerTest, StoppingAbortsAnUploadThatWaitsForTheServer) {
  Answer([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.status = 503;
  });
  StartBackend();
  OpLogManager::QueueSyncOperation();
  ASSERT_TRUE(RunUntil([&] { return requests_.load() >= 1; }));
  const auto start = std::chrono::steady_clock::now();
  backend::LogicInitor::Destroy();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(OpLogManager::GetQueueLen(), 0u);
  backend::LogicInitor::Destroy();  // a second stop returns at once
}

TEST_F(FakeServerTest, TheLoginCallFailsWithoutAnAddressAndAfterItsTimeOut) {
  std::vector<std::pair<int32_t, std::string>> failures;
  auto onError = [&](int32_t code, const std::string& msg) { failures.emplace_back(code, msg); };
  backend::Consts::InitHostPort("");
  app_->Tasks().Start(backend::Http::UserDataReq(2, nullptr, onError));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], std::make_pair(-3, std::string("服务器地址为空")));
  EXPECT_EQ(requests_.load(), 0);

  Answer([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.status = 200;
  });
  backend::Consts::InitHostPort(fake_.Url());
  bool succeeded = false;
  app_->Tasks().Start(backend::Http::UserDataReq(
      1, [&](const protocol::UserDataResp&) { succeeded = true; }, onError));
  ASSERT_TRUE(RunUntil([&] { return failures.size() == 2; }));
  EXPECT_EQ(failures[1].first, -3);
  EXPECT_FALSE(succeeded);
}

}  // namespace
}  // namespace road_test

namespace road_test {
namespace {

// The sync thread against a fake game server over HTTPS, which records the client port of each
// upload and acknowledges whole batches.
class KeptConnectionTest : public RoadFixture {
 protected:
  void SetUp() override {
    RoadFixture::SetUp();
    certificates_ = testing_support::MakeTestCertificates(certificateDir_.path());
    std::filesystem::copy_file(certificates_.ca, trusted_);
    server_ = std::make_unique<testing_support::LoopbackServer>(certificates_.certificate,
                                                                certificates_.key);
    server_->server().Post("/", [this](const httplib::Request& req, httplib::Response& res) {
      protocol::SyncOpLogBatchReq batch;
      batch.ParseFromString(req.body);
      protocol::SyncOpLogBatchResp resp;
      if (batch.log_logs_size() > 0) {
        resp.set_seq_id(batch.log_logs(batch.log_logs_size() - 1).seq_id());
        resp.set_persisted_seq_id(resp.seq_id());
      }
      {
        std::lock_guard lock(portsMutex_);
        ports_.push_back(req.remote_port);
      }
      res.set_content(resp.SerializeAsString(), "application/octet-stream");
    });
  }
  void TearDown() override {
    backend::LogicInitor::Destroy();
    server_->Stop();
    RoadFixture::TearDown();
  }

  // Uploads count entries, in batches of at most 100, and waits for the last acknowledgement.
  void UploadEntries(uint32_t first, uint32_t count) {
    std::vector<OpLog> entries;
    for (uint32_t seq = first; seq < first + count; ++seq) {
      OpLog entry;
      entry.Id = static_cast<int32_t>(seq);
      entry.SeqId = seq;
      entry.MsgId = protocol::Echo;
      entries.push_back(entry);
    }
    OpLogManager::InitLogQueue(entries);
    ASSERT_TRUE(RunUntil([] { return OpLogManager::GetQueueLen() == 0; }));
  }
  std::vector<int> Ports() {
    std::lock_guard lock(portsMutex_);
    return ports_;
  }

  testing_support::TempDir certificateDir_;
  testing_support::TestCertificates certificates_;
  std::filesystem::path trusted_ = client_.path() / "trusted-ca.pem";
  std::unique_ptr<testing_support::LoopbackServer> server_;
  std::mutex portsMutex_;
  std::vector<int> ports_;  // guarded by portsMutex_
};

// Every batch after the first goes over the connection the first opened.
TEST_F(KeptConnectionTest, TheBatchesOfAnUploadShareOneConnection) {
  server_->server().set_keep_alive_max_count(1000);
  server_->server().set_keep_alive_timeout(10);
  server_->Start();
  backend::Consts::InitHostPort(server_->Url());
  platform::HttpClient::SetExtraCaFile(trusted_);
  StartBackend();
  UploadEntries(1, 250);
  const std::vector<int> ports = Ports();
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[1], ports[0]);
  EXPECT_EQ(ports[2], ports[0]);
}

// The authority file is read for the connection, not for each batch: with the connection kept,
// the batches after the first go out even when the file has gone bad meanwhile.
TEST_F(KeptConnectionTest, TheAuthoritiesAreNotReadAgainForEachBatch) {
  server_->server().set_keep_alive_max_count(1000);
  server_->server().set_keep_alive_timeout(10);
  server_->Start();
  backend::Consts::InitHostPort(server_->Url());
  platform::HttpClient::SetExtraCaFile(trusted_);
  StartBackend();
  UploadEntries(1, 1);
  std::ofstream(trusted_, std::ios::trunc) << "not a certificate";
  UploadEntries(2, 250);
  EXPECT_EQ(Ports().size(), 4u);
  EXPECT_EQ(CountErrors(-3), 0);
}

}  // namespace
}  // namespace road_test
