#include "backend/api/api.h"

#include <google/protobuf/message.h>

#include <atomic>
#include <deque>
#include <exception>
#include <optional>

#include "backend/api/async_executor.h"
#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"
#include "backend/log/log_upload.h"
#include "backend/log/logger.h"
#include "backend/luasup/lua_env_manager.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine_log.h"
#include "platform/lua/lua_exception.h"
#include "protocol/player_db_data.pb.h"

namespace backend {
namespace {

using OpLog = DataService::OpLog;

constexpr double kAdmissionRetryS = 0.01;
constexpr double kClockRetryS = 1.0;
constexpr const char* kLuaNotInitedText = "Lua未初始化，不能调用任何接口, 请检查网络是否正常";
constexpr const char* kTooManyText = "缓存数据操作日志过多， 需要联网";
constexpr const char* kUpdateFailText = "更新玩家数据失败";
constexpr const char* kRecoverText = "我心态崩了";

int32_t CodeOf(Consts::ErrorCode code) {
  return static_cast<int32_t>(code);
}

struct Request {
  int32_t msgId = 0;
  std::shared_ptr<const google::protobuf::Message> req;
  std::shared_ptr<google::protobuf::Message> resp;
  std::function<void(const Error&)> finish;
  bool serverFirst = false;
  int64_t now = 0;
  OpLog entry;
  std::atomic<bool> posted{false};  // its completion is on the main-thread queue
  std::atomic<bool> done{false};
};
using RequestPtr = std::shared_ptr<Request>;

// Main thread only, except the flag, which the back end's stop and tests read.
std::atomic<bool> inRequest{false};
std::deque<RequestPtr> waiting;
RequestPtr current;

std::mutex recoverMutex;
Api::RecoverHandler recover;  // guarded by recoverMutex

void PostMain(std::function<void()> action, double delaySeconds = 0) {
  platform::Application::Current().MainThread().Post(std::move(action), delaySeconds);
}

void Complete(const RequestPtr& request, const Error& error) {
  if (request->done.exchange(true)) {
    return;
  }
  if (current == request) {
    current = nullptr;
    inRequest.store(false);
  }
  request->finish(error);
}

void PostCompletion(const RequestPtr& request, Error error) {
  request->posted.store(true);
  PostMain([request, error = std::move(error)] { Complete(request, error); });
}

uint32_t ConfigVersion() {
  auto config = Config::GetInstance();
  if (!config || !(config->version >= 0) || config->version >= 4294967296.0) {
    return 0;
  }
  return static_cast<uint32_t>(config->version);
}

// The checks before any rules call; Ok when the request may go on.
Error Refusal() {
  if (!LuaEnvManager::IsInited()) {
    platform::EngineLog::Error(kLuaNotInitedText);
    return Error(CodeOf(Consts::ErrorCode::LuaNotInited), kLuaNotInitedText);
  }
  if (OpLogManager::GetQueueLen() > Consts::MaxUnSyncOpLogNum) {
    platform::EngineLog::Error(kTooManyText);
    return Error(CodeOf(Consts::ErrorCode::CachedTooMuchOpLog), kTooManyText);
  }
  return Error::Ok();
}

// Set on the worker when the rules' copy of the player may hold the effect of an operation that
// was not stored; the stored record is loaded back into the rules before the next one runs.
std::atomic<bool> rulesAhead{false};

bool ReloadRulesFromStore() {
  std::optional<DataService::Player> row = DataService::DB().GetPlayer(Consts::Pid());
  protocol::Player player;
  if (!row || !player.ParseFromString(row->Data)) {
    platform::EngineLog::Error("the stored player record cannot be loaded back into the rules");
    return false;
  }
  try {
    LuaEnvManager::deserializePlayerData(player);
  } catch (const std::exception& failure) {
    platform::EngineLog::Error(failure.what());
    return false;
  }
  rulesAhead.store(false);
  return true;
}

void RulesAheadOfStore() {
  rulesAhead.store(true);
  ReloadRulesFromStore();
}

// A script failure: logged, the game's recover callback queued ahead of the completion, and the
// request fails with -2 so that no caller folds an empty response as a success.
Error ScriptFailure(const platform::LuaException& failure) {
  platform::EngineLog::Error(failure.what());
  if (auto logger = Logger::Current()) {
    logger->Error(failure.what());
  }
  // The failure report holds the worker (and the request lock) until it ends.
  LogUpload::UploadLog(std::string(failure.what()));
  PostMain([] {
    Api::RecoverHandler handler;
    {
      std::lock_guard lock(recoverMutex);
      handler = recover;
    }
    if (handler) {
      handler(CodeOf(Consts::ErrorCode::CallLuaError), kRecoverText);
    }
  });
  return Error(CodeOf(Consts::ErrorCode::CallLuaError), kRecoverText);
}

Error RuleError(const Error& error) {
  platform::EngineLog::Error(std::to_string(error.Code) + " " + error.Msg);
  return error;
}

// The request through the rules: a script failure or a rule refusal, else Ok with the check sum.
Error RunRules(Request& request, uint32_t& checkSum) {
  try {
    Error error =
        LuaEnvManager::dispatch(request.msgId, *request.req, *request.resp, request.now, checkSum);
    return error.Code != 0 ? RuleError(error) : Error::Ok();
  } catch (const platform::LuaException& failure) {
    // The scripts may have changed the record before they failed.
    RulesAheadOfStore();
    return ScriptFailure(failure);
  }
}

// The entry without its sequence id, which is taken only once nothing can fail before the
// commit but the commit itself.
OpLog MakeEntry(const Request& request, uint32_t checkSum) {
  OpLog entry;
  entry.Uid = Consts::Uid();
  entry.CfgVersion = ConfigVersion();
  entry.MsgId = request.msgId;
  entry.Timestamp = request.now;
  entry.CheckSum = checkSum;
  entry.Data = request.req->SerializeAsString();
  return entry;
}

// The rules' new record, stamped with the entry's sequence id and stored with the entry in one
// transaction. takeSeqId: the id is taken here, and given back when nothing was stored.
bool Store(OpLog& entry, bool takeSeqId) {
  protocol::Player player;
  LuaEnvManager::serializePlayerData(player);
  if (takeSeqId) {
    entry.SeqId = Consts::IncSeqId();
  }
  bool stored = false;
  try {
    player.set_seq_id(entry.SeqId);
    stored = DataService::DB()
                 .UpdatePlayerWithOpLog(Consts::Pid(), player.SerializeAsString(), entry)
                 .has_value();
  } catch (...) {
    if (takeSeqId) {
      Consts::DecSeqId();
    }
    throw;
  }
  if (!stored && takeSeqId) {
    // The transaction rolled back both rows: the id goes back so the sequence has no gap.
    Consts::DecSeqId();
  }
  return stored;
}

// Stores what the rules made of the request. Whatever keeps it from the store, the rules are
// taken back to the stored record, so that the next operation's record does not carry it.
bool StoreOrTakeBack(OpLog& entry, bool takeSeqId) {
  bool stored = false;
  try {
    stored = Store(entry, takeSeqId);
  } catch (...) {
    RulesAheadOfStore();
    throw;
  }
  if (!stored) {
    RulesAheadOfStore();
  }
  return stored;
}

Error StoreFailure() {
  platform::EngineLog::Error(kUpdateFailText);
  ForegroundHandler::EnQueueError(CodeOf(Consts::ErrorCode::UpdatePlayerDataFail), kUpdateFailText);
  return Error(CodeOf(Consts::ErrorCode::UpdatePlayerDataFail), kUpdateFailText);
}

// The rules must start from the stored record: after an operation that was not stored they are
// loaded back first, and a request that cannot have that fails as a store failure.
Error RulesInStep() {
  if (rulesAhead.load() && !ReloadRulesFromStore()) {
    return StoreFailure();
  }
  return Error::Ok();
}

// Runs under the request lock on the worker.
Error CommonReq(Request& request) {
  std::lock_guard lock(LuaEnvManager::Lock());
  if (Error refusal = Refusal(); refusal.Code != 0) {
    return refusal;
  }
  if (Error stale = RulesInStep(); stale.Code != 0) {
    return stale;
  }
  uint32_t checkSum = 0;
  if (Error error = RunRules(request, checkSum); error.Code != 0) {
    return error;
  }
  OpLog entry = MakeEntry(request, checkSum);
  if (!StoreOrTakeBack(entry, true)) {
    return StoreFailure();
  }
  OpLogManager::QueueOperation(entry);
  return Error::Ok();
}

void RunOnWorker(const RequestPtr& request, std::function<Error(Request&)> work) {
  Api::CommonReqAsyncExecutor().RunAsync([request, work = std::move(work)] {
    Error error;
    try {
      error = work(*request);
    } catch (const std::exception& failure) {
      platform::EngineLog::Error(failure.what());
      error = Error(CodeOf(Consts::ErrorCode::UnknownClientError), failure.what());
    }
    PostCompletion(request, error);
  });
}

// After the server accepted the entry: the rules, then the record and the entry stored.
Error ServerFirstRules(Request& request) {
  std::lock_guard lock(LuaEnvManager::Lock());
  if (Error stale = RulesInStep(); stale.Code != 0) {
    return stale;
  }
  uint32_t checkSum = 0;
  if (Error error = RunRules(request, checkSum); error.Code != 0) {
    return error;
  }
  OpLog entry = request.entry;
  entry.Id = 0;
  // The server holds the entry under its id already: the id stays taken.
  if (!StoreOrTakeBack(entry, false)) {
    return StoreFailure();
  }
  return Error::Ok();
}

// Sync thread: the answer to each exchange while the entry waits.
bool OnServerFirstAnswer(const RequestPtr& request, bool failed, uint32_t seqId, int32_t code,
                         const std::string& msg) {
  const uint32_t own = request->entry.SeqId;
  if (failed || (seqId + 1 == own && code != 0)) {
    OpLogManager::RemoveUnstored(own);
    Consts::DecSeqId();
    OpLogManager::SyncOperationComplete();
    OpLogManager::SetNoWait(false);
    PostCompletion(request, failed ? Error(CodeOf(Consts::ErrorCode::HttpError), "网络不佳")
                                   : Error(code, msg));
    return true;
  }
  if (seqId == own) {
    OpLogManager::SyncOperationComplete();
    OpLogManager::SetNoWait(false);
    RunOnWorker(request, ServerFirstRules);
    return true;
  }
  return false;
}

void CommonReqServerFirst(const RequestPtr& request) {
  Api::CommonReqAsyncExecutor().RunAsync([request] {
    std::lock_guard lock(LuaEnvManager::Lock());
    Error refusal;
    try {
      refusal = Refusal();
      if (refusal.Code == 0) {
        request->entry = MakeEntry(*request, 0);
        request->entry.SeqId = Consts::IncSeqId();
        OpLogManager::SetMsgSyncCompleted(
            [request](bool failed, uint32_t seqId, int32_t code, const std::string& msg) {
              return OnServerFirstAnswer(request, failed, seqId, code, msg);
            });
        OpLogManager::QueueSyncOperation(request->entry);
        return;
      }
    } catch (const std::exception& failure) {
      refusal = Error(CodeOf(Consts::ErrorCode::UnknownClientError), failure.what());
    }
    PostCompletion(request, refusal);
  });
}

void HandOver(const RequestPtr& request) {
  if (!Api::CommonReqAsyncExecutor().IsRunning()) {
    platform::EngineLog::Error(kLuaNotInitedText);
    // Never inside the sender's call: the callback comes in a later frame.
    PostCompletion(request, Error(CodeOf(Consts::ErrorCode::LuaNotInited), kLuaNotInitedText));
    return;
  }
  if (request->serverFirst) {
    CommonReqServerFirst(request);
  } else {
    RunOnWorker(request, CommonReq);
  }
}

// The clock check: while the server clock is behind the last operation, ask for a time sync
// and an exchange, and look again a second later.
void GetNow(std::function<void(int64_t now)> then, std::function<bool()> abandoned) {
  if (abandoned()) {
    return;
  }
  const int64_t now = ServerTime::GetServerTime(true);
  if (now < ServerTime::lastOpTime()) {
    platform::EngineLog::Error("检测到时间变化，重新获取时间");
    OpLogManager::SyncTimeEnable();
    Api::QueueSyncOperation();
    PostMain(
        [then = std::move(then), abandoned = std::move(abandoned)]() mutable {
          GetNow(std::move(then), std::move(abandoned));
        },
        kClockRetryS);
    return;
  }
  platform::EngineLog::Log("时间获取成功");
  OpLogManager::SyncTimeDisable();
  ServerTime::setLastOpTime(now);
  then(now);
}

void Start(const RequestPtr& request) {
  inRequest.store(true);
  current = request;
  GetNow(
      [request](int64_t now) {
        request->now = now;
        HandOver(request);
      },
      [request] { return request->done.load(); });
}

// Admission: the gateway is free and no request sent earlier still waits.
void DoReqBlock(const RequestPtr& request) {
  if (!inRequest.load() && !waiting.empty() && waiting.front() == request) {
    waiting.pop_front();
    Start(request);
    return;
  }
  PostMain([request] { DoReqBlock(request); }, kAdmissionRetryS);
}

}  // namespace

void Api::Submit(int32_t msgId, std::shared_ptr<const google::protobuf::Message> req,
                 std::shared_ptr<google::protobuf::Message> resp, Finish finish, bool serverFirst) {
  auto request = std::make_shared<Request>();
  request->msgId = msgId;
  request->req = std::move(req);
  request->resp = std::move(resp);
  request->finish = std::move(finish);
  request->serverFirst = serverFirst;
  waiting.push_back(request);
  DoReqBlock(request);
}

void Api::InsertOpLog(int32_t msgId, const google::protobuf::Message& req, OnError /*onError*/) {
  std::string data = req.SerializeAsString();
  GetNow(
      [msgId, data](int64_t now) {
        OpLog entry;
        entry.Uid = Consts::Uid();
        entry.Timestamp = now;
        entry.MsgId = msgId;
        entry.Data = data;
        OpLogManager::QueueOperation(entry);
      },
      [] { return false; });
}

void Api::QueueSyncOperation() {
  OpLogManager::QueueSyncOperation();
}

int64_t Api::ForbiddenUserLogin() {
  return DataService::DB().ForbiddenLogin(Consts::Pid());
}

void Api::UnForbiddenUserLogin() {
  DataService::DB().UnForbiddenLogin(Consts::Pid());
}

void Api::AddHandledNotify(int32_t type, int64_t notifyId) {
  DataService::DB().AddHandledNotify(Consts::Pid(), type, notifyId);
}

bool Api::IsNotifyHandled(int32_t type, int64_t notifyId) {
  return DataService::DB().IsNotifyHandled(Consts::Pid(), type, notifyId);
}

void Api::UpdateUserId(uint32_t oldId, uint32_t newId) {
  DataService::DB().UpdateUserId(oldId, newId);
}

platform::Task Api::UploadLog(std::function<void()> onSuccess, OnError onError) {
  return LogUpload::UploadLog(std::move(onSuccess), std::move(onError));
}

bool Api::UploadLog(const std::string& text) {
  return LogUpload::UploadLog(text);
}

void Api::SetRecover(RecoverHandler handler) {
  std::lock_guard lock(recoverMutex);
  recover = std::move(handler);
}

bool Api::InRequest() {
  return inRequest.load();
}

AsyncExecutor& Api::CommonReqAsyncExecutor() {
  static AsyncExecutor executor;
  return executor;
}

void Api::AbandonPending() {
  // The next start loads a player into a new runtime.
  rulesAhead.store(false);
  // A request whose completion is already queued keeps its own result.
  if (RequestPtr request = current; request && !request->posted.load()) {
    Complete(request, Error(CodeOf(Consts::ErrorCode::LuaNotInited), kLuaNotInitedText));
  }
  current = nullptr;
  inRequest.store(false);
}

}  // namespace backend
