/*
 * Serves game clients over HTTPS: it checks who is calling, then answers a login or replays a
 * batch of operations and stores the result. Start opens the store and the rules pool before it
 * listens, since the handlers use both. A request passes the head check, then Handle, which takes
 * the player's lock and goes on to Login or Upload. Both read the player's row, change a copy and
 * write it back with Commit, and the lock keeps two such rounds of one player apart. Upload
 * reports a sequence number only after the commit, so it is already on disk.
 */
#include "standin/servers/game_server.h"

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

#include "protocol/player_db_data.pb.h"
#include "protocol/system.pb.h"
#include "standin/servers/game_authority.h"
#include "standin/servers/game_rules.h"
#include "standin/servers/game_rules_pool.h"
#include "standin/servers/game_store.h"
#include "standin/servers/game_tls.h"

namespace standin {
namespace {

constexpr int32_t kAuthFail = 3;
constexpr int32_t kClientSeqError = 10001;
constexpr int32_t kBadRequest = 10000;
constexpr int32_t kUserData = 1;
constexpr int32_t kLastDeviceIdUpdate = 2;
constexpr int32_t kFirstBizMsgId = 3;
constexpr uint32_t kFirstGuard = 0x20000000;
constexpr uint32_t kLastGuard = 0xDFFFFFFF;

// Whether a comes at or before b, with ids below the first guard newer than those above the last.
bool AtOrBefore(uint32_t a, uint32_t b) {
  // With the player at 0xFFFFFFF0, the plain comparison would call operation 5 old, but it comes
  // after the wrap to 0. The other way round, 0xFFFFFFF0 against a player at 5 is an old operation
  // sent again, which the last line finds.
  if (a < kFirstGuard && b > kLastGuard) {
    return false;
  }
  return a <= b || (a > kLastGuard && b < kFirstGuard);
}

void ErrorBody(HttpResponse& res, int status, int32_t code, const std::string& msg) {
  res.status = status;
  res.SetContent(nlohmann::json{{"code", code}, {"msg", msg}}.dump(), "application/json");
}

void Message(HttpResponse& res, const google::protobuf::Message& message) {
  res.status = 200;
  res.SetContent(message.SerializeAsString(), "application/octet-stream");
}

GamePlayer FreshPlayer() {
  GamePlayer player;
  player.record = protocol::Player().SerializeAsString();
  return player;
}

}  // namespace

GameServer::GameServer() = default;

GameServer::~GameServer() {
  // observer_ and its mutex are destroyed before http_, being declared after it, so the server has
  // to be stopped here, while what its handlers use still exists.
  Stop();
}

std::string GameServer::BaseUrl() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

int64_t GameServer::Now() const {
  if (options_.clock) {
    return options_.clock();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool GameServer::Start(const Options& options, std::string* error) {
  options_ = options;
  if (!options_.authenticate) {
    *error = "the game server needs the services side's token check";
    return false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(options_.dataDir, ignored);
  caFile_ = options_.dataDir / "ca.pem";
  const std::filesystem::path keyFile = options_.dataDir / "game_key.pem";
  if (!WriteSelfSignedCertificate(caFile_, keyFile, error)) {
    return false;
  }
  store_ = GameStore::Open(options_.dataDir, error);
  if (!store_) {
    return false;
  }
  // One copy of the rules for each handler that can run at once.
  rules_ = GameRulesPool::Create(
      options_.rulesDir, static_cast<size_t>(std::max(1, options_.http.workerThreads)), error);
  if (!rules_) {
    return false;
  }
  if (options_.clockAllowanceMs) {
    clockAllowanceMs_ = *options_.clockAllowanceMs;
  } else if (GameRulesPool::Lease rules = rules_->Acquire(); rules) {
    if (std::optional<double> seconds = rules->ConfigNumber("opTimeAllowance")) {
      // The scripts give seconds: 2.5 becomes 2500 ms. Without the number, or without a copy of
      // the rules, clockAllowanceMs_ keeps its value.
      clockAllowanceMs_ = static_cast<int64_t>(*seconds * 1000);
    }
  }
  HttpRouter router;
  router.SetHeadCheck([this](const HttpRequest& req) -> std::optional<HttpResponse> {
    if (Authenticate(req)) {
      return std::nullopt;
    }
    HttpResponse refusal;
    ErrorBody(refusal, 401, kAuthFail, "authentication failed");
    return refusal;
  });
  router.Post("/", [this](const HttpRequest& req, HttpResponse& res) { Handle(req, res); });
  HttpLimits limits = options_.http;
  limits.maxBodyBytes = options_.maxRequestBytes;
  http_ = std::make_unique<HttpServer>(limits);
  const HttpServer::Tls tls{caFile_, keyFile};
  if (!http_->Listen(options_.port, &tls, error)) {
    http_.reset();
    return false;
  }
  port_ = http_->Port();
  http_->Serve(std::move(router));
  return true;
}

void GameServer::Stop() {
  if (http_) {
    http_->Stop();
  }
  http_.reset();
}

void GameServer::SetObserver(std::function<void(const HttpRequest& req)> observer) {
  std::lock_guard lock(observerMutex_);
  observer_ = std::move(observer);
}

std::optional<uint32_t> GameServer::Authenticate(const HttpRequest& req) const {
  const std::string uidText = req.Header("Uid");
  uint32_t uid = 0;
  const auto [end, failed] = std::from_chars(uidText.data(), uidText.data() + uidText.size(), uid);
  // The whole header has to be a decimal number from 1 to 4294967295: "12a" stops short of the
  // end, 4294967296 is out of range, and a sign or a leading space does not parse.
  if (uidText.empty() || failed != std::errc() || end != uidText.data() + uidText.size() ||
      uid == 0) {
    return std::nullopt;
  }
  return options_.authenticate(uid, req.Header("Authorization"));
}

void GameServer::Handle(const HttpRequest& req, HttpResponse& res) {
  // The head was checked before the body was read; the account may have gone meanwhile.
  std::optional<uint32_t> pid = Authenticate(req);
  if (!pid) {
    ErrorBody(res, 401, kAuthFail, "authentication failed");
    return;
  }
  protocol::SyncOpLogBatchReq batch;
  if (!batch.ParseFromString(req.body)) {
    ErrorBody(res, 400, kBadRequest, "the body is not an operation batch");
    return;
  }
  {
    std::lock_guard lock(observerMutex_);
    // Runs with observerMutex_ held, so an observer must not call SetObserver itself: the mutex is
    // not recursive.
    if (observer_) {
      observer_(req);
    }
  }
  // Another batch of the player's runs (a second device): this one waits its turn, a while; a
  // third is turned away at once.
  const std::unique_ptr<PlayerLocks::Held> held =
      players_.Lock(*pid, options_.batchBudget + std::chrono::seconds(1));
  // With the default budget of 2000 ms the wait is 3 s, which leaves the running batch a second
  // past its budget for its last operation and the commit.
  if (!held) {
    res.status = 503;
    res.SetContent("the player is busy", "text/plain");  // the client tries again later
    return;
  }
  // A login has to be alone in its batch; among other entries it goes to Upload, which skips its
  // message id.
  if (batch.log_logs_size() == 1 && batch.log_logs(0).msg_id() == kUserData) {
    Login(*pid, batch.log_logs(0).data(), res);
  } else {
    Upload(*pid, batch, res);
  }
}

void GameServer::Login(uint32_t pid, const std::string& data, HttpResponse& res) {
  protocol::UserDataReq login;
  if (!login.ParseFromString(data)) {
    ErrorBody(res, 400, kBadRequest, "the login request does not parse");
    return;
  }
  std::optional<GamePlayer> stored = store_->Player(pid);
  GamePlayer player = stored.value_or(FreshPlayer());
  uint32_t deviceId = login.device_id();
  // With 2 ids issued, a client that sends 0 or 7 gets 3 as a new id, and one that sends 2 keeps
  // it.
  if (deviceId == 0 || deviceId > player.devicesIssued) {
    deviceId = ++player.devicesIssued;
  }
  // Later logins leave the last device as it is; it then moves only with a kLastDeviceIdUpdate
  // entry in an upload.
  if (!stored) {
    player.lastDeviceId = deviceId;
  }
  store_->PushOpenMailAgain(pid);
  if (!store_->Commit(pid, player, {})) {
    res.status = 500;
    res.SetContent("store failure", "text/plain");
    return;
  }
  protocol::UserDataResp answer;
  answer.set_timestamp(Now());
  answer.set_device_id(deviceId);
  answer.set_last_device_id(player.lastDeviceId);
  answer.set_player(player.record);
  Message(res, answer);
}

void GameServer::Upload(uint32_t pid, const protocol::SyncOpLogBatchReq& batch, HttpResponse& res) {
  const auto started = std::chrono::steady_clock::now();
  GameRulesPool::Lease rules = rules_->Acquire();
  if (!rules) {
    res.status = 500;
    res.SetContent("the rules did not load", "text/plain");
    return;
  }
  GamePlayer player = store_->Player(pid).value_or(FreshPlayer());
  const std::string original = player.record;
  int32_t code = 0;
  std::string msg;
  std::vector<GameOp> accepted;
  OperationAuthority authority(*store_, pid, player.lastTimestamp, Now(), clockAllowanceMs_);
  if (GameRules::Outcome loaded = rules->LoadPlayer(pid, player.record); loaded.code != 0) {
    code = loaded.code;
    msg = loaded.msg;
  }
  for (int i = 0; code == 0 && i < batch.log_logs_size(); ++i) {
    // What is left waits for the client's next batch.
    if (!accepted.empty() && std::chrono::steady_clock::now() - started > options_.batchBudget) {
      break;
    }
    const protocol::OpLogItem& item = batch.log_logs(i);
    // Stands outside the sequence: it is neither replayed nor logged, and reaches the store with
    // the player's row.
    if (item.msg_id() == kLastDeviceIdUpdate) {
      protocol::LastDeviceIdUpdateReq report;
      if (report.ParseFromString(item.data()) && report.device_id() != 0) {
        player.lastDeviceId = report.device_id();
      }
      continue;
    }
    if (item.msg_id() < kFirstBizMsgId) {
      continue;
    }
    if (AtOrBefore(item.seq_id(), player.seqId)) {
      continue;  // sent again after an answer that was lost
    }
    // With the player at 7, operations 6 and 7 were skipped above, 8 goes on and 9 is refused.
    // After 0xFFFFFFFF the sum wraps, so 0 is expected.
    if (item.seq_id() != player.seqId + 1) {
      code = kClientSeqError;
      msg = "expected operation " + std::to_string(player.seqId + 1u) + ", got " +
            std::to_string(item.seq_id());
      break;
    }
    // Asked before the rules run, so a refused operation has not touched the loaded record.
    if (std::optional<OperationAuthority::Refusal> refusal = authority.Check(item)) {
      code = refusal->code;
      msg = refusal->msg;
      break;
    }
    GameRules::Outcome outcome = rules->Handle(pid, item.msg_id(), item.data(), item.timestamp());
    // Check sum 0: the client ran no rules before sending (a server-first operation).
    if (outcome.code == 0 && item.check_sum() != 0 && outcome.checkSum != item.check_sum()) {
      outcome.code = kCheckSumMismatch;
      outcome.msg = "check sum mismatch in operation " + std::to_string(item.seq_id());
      // The rules applied it: replay the accepted ones again from the stored record.
      rules->LoadPlayer(pid, original);
      for (const GameOp& op : accepted) {
        rules->Handle(pid, op.msgId, op.data, op.timestamp);
      }
    }
    // What was accepted before stays: if 8 passes and 9 fails, 8 is stored and the answer gives
    // number 8 with the code of 9.
    if (outcome.code != 0) {
      code = outcome.code;
      msg = outcome.msg;
      break;
    }
    authority.Accept(item);
    accepted.push_back(
        {item.seq_id(), item.msg_id(), item.timestamp(), item.check_sum(), item.data()});
    player.seqId = item.seq_id();
  }
  player.lastTimestamp = authority.LastTimestamp();
  if (!accepted.empty()) {
    std::optional<std::string> record = rules->Export(pid);
    protocol::Player decoded;
    if (!record || !decoded.ParseFromString(*record)) {
      // Returning before Commit leaves the stored row and its sequence number alone, so the client
      // can send the whole batch again.
      rules->Release(pid);
      res.status = 500;
      res.SetContent("the rules lost the player", "text/plain");
      return;
    }
    // The number is kept twice, in the record that Login sends and in the row that Upload compares
    // with; both must agree.
    decoded.set_seq_id(player.seqId);
    player.record = decoded.SerializeAsString();
  }
  rules->Release(pid);
  if (!store_->Commit(pid, player, accepted, authority.Changes())) {
    res.status = 500;
    res.SetContent("store failure", "text/plain");
    return;
  }
  protocol::SyncOpLogBatchResp answer;
  answer.set_seq_id(player.seqId);
  answer.set_persisted_seq_id(player.seqId);
  answer.set_timestamp(Now());
  answer.set_code(code);
  answer.set_msg(msg);
  // Taken only after the commit: TakeNotices removes what it returns from the queue, and an answer
  // of 500 would not carry it.
  for (auto& [type, data] : store_->TakeNotices(pid)) {
    protocol::Notify* notify = answer.add_notifies();
    notify->set_type(type);
    notify->set_data(data);
  }
  Message(res, answer);
}

}  // namespace standin
