#include "backend/http/op_log_manager.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "backend/api/consts.h"
#include "backend/api/server_time.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/http.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine_log.h"
#include "platform/core/http_client.h"
#include "protocol/system.pb.h"

namespace backend {
namespace {

using OpLog = DataService::OpLog;
constexpr double kExchangeTimeoutS = 30;
constexpr int32_t kFirstBizMsgId = 3;

struct State {
  std::mutex lock;  // the queue's lock
  std::deque<OpLog> queue;
  OpLogManager::OpLogNumChanged onChanged;
  OpLogManager::MsgSyncCompletedHandler hook;

  // One condition each, so that an entry queued during a pause does not wake the pause.
  std::mutex eventMutex;
  std::condition_variable opLogCondition;
  std::condition_variable sleepCondition;
  bool opLogEvent = false;  // auto-reset
  bool sleepEvent = false;  // manual-reset

  std::atomic<bool> closed{true};
  std::atomic<bool> noWait{false};
  std::atomic<bool> syncTimeEnable{false};
  std::atomic<int64_t> gatherMs{2000};
  std::atomic<int64_t> retryMs{5000};
  std::thread th;
  platform::HttpAbort abort;
  // The sync thread's client, made for each run of the thread; only that thread uses it.
  std::unique_ptr<platform::HttpSession> session;
};

State& S() {
  static State state;
  return state;
}

// Markers and system messages (a device report) carry no sequence id of their own.
bool IsSeqless(const OpLog& entry) {
  return entry.Id == -1 || entry.MsgId < kFirstBizMsgId;
}

bool SameEntry(const OpLog& a, const OpLog& b) {
  return a.Id == b.Id && a.SeqId == b.SeqId && a.MsgId == b.MsgId && a.Timestamp == b.Timestamp;
}

void NotifyLengthLocked(OpLogManager::OpLogNumChangeType type) {
  if (S().onChanged) {
    S().onChanged(type, static_cast<int32_t>(S().queue.size()));
  }
}

void SetOpLogEvent() {
  std::lock_guard lock(S().eventMutex);
  S().opLogEvent = true;
  S().opLogCondition.notify_all();
}

void SetSleepEvent(bool set) {
  std::lock_guard lock(S().eventMutex);
  S().sleepEvent = set;
  if (set) {
    S().sleepCondition.notify_all();
  }
}

void WaitOpLogEvent() {
  std::unique_lock lock(S().eventMutex);
  S().opLogCondition.wait(lock, [] { return S().opLogEvent || S().closed.load(); });
  S().opLogEvent = false;
}

void WaitSleepEvent(int64_t ms) {
  std::unique_lock lock(S().eventMutex);
  S().sleepCondition.wait_for(lock, std::chrono::milliseconds(ms),
                              [] { return S().sleepEvent || S().closed.load(); });
}

void OnServerError(int32_t code, const std::string& msg) {
  // This code's text carries login credentials.
  const bool secret = code == static_cast<int32_t>(Consts::ErrorCode::GuestBindAccountErr);
  platform::EngineLog::Log("后台逻辑错误：" + std::to_string(code) + " " + (secret ? "" : msg));
  ForegroundHandler::EnQueueError(code, msg);
}

OpLogManager::MsgSyncCompletedHandler CurrentHook() {
  std::lock_guard lock(S().lock);
  return S().hook;
}

// Drops the head entries the answer accepted; returns how many went.
size_t DropAccepted(const std::vector<OpLog>& batch, const protocol::SyncOpLogBatchResp& resp) {
  std::lock_guard lock(S().lock);
  size_t dropped = 0;
  while (!S().queue.empty()) {
    const OpLog& head = S().queue.front();
    bool accepted;
    if (IsSeqless(head)) {
      // The wrap order keeps id 0 behind every id from 0xE0000000 on; a seqless entry that went
      // out in this batch leaves with the entries before it once the server took the batch.
      accepted = dropped < batch.size() && SameEntry(head, batch[dropped]) &&
                 (resp.code() == 0 || Consts::IsALEThanBUint32MayRoll(0, resp.seq_id()));
    } else {
      accepted = Consts::IsALEThanBUint32MayRoll(head.SeqId, resp.seq_id());
    }
    if (!accepted) {
      break;
    }
    S().queue.pop_front();
    ++dropped;
  }
  NotifyLengthLocked(OpLogManager::OpLogNumChangeType::Delete);
  return dropped;
}

// The end of a failed exchange: the waiting request learns of it, and the same batch goes again
// after the retry pause.
void AfterFailure() {
  if (auto hook = CurrentHook()) {
    hook(true, 0, static_cast<int32_t>(Consts::ErrorCode::HttpError), "网络不佳");
  }
  WaitSleepEvent(S().retryMs.load());
}

void Exchange(const std::vector<OpLog>& batch) {
  protocol::SyncOpLogBatchReq req;
  req.set_device_id(Consts::DeviceId());
  for (const OpLog& entry : batch) {
    if (entry.Id == -1) {
      continue;
    }
    protocol::OpLogItem* item = req.add_log_logs();
    item->set_timestamp(entry.Timestamp);
    item->set_seq_id(entry.SeqId);
    item->set_code_version(entry.CfgVersion);
    item->set_msg_id(entry.MsgId);
    item->set_data(entry.Data);
    item->set_check_sum(entry.CheckSum);
  }
  platform::HttpResult result =
      Http::Post(*S().session, req.SerializeAsString(), kExchangeTimeoutS, &S().abort);
  protocol::SyncOpLogBatchResp resp;
  Error error = Http::ReadAnswer(result, resp);
  if (error.Code != 0) {
    if (error.Code == static_cast<int32_t>(Consts::ErrorCode::HttpError)) {
      platform::EngineLog::Error(error.Msg);
      ForegroundHandler::EnQueueError(error.Code, error.Msg);
    } else {
      OnServerError(error.Code, error.Msg);
    }
    AfterFailure();
    return;
  }
  platform::EngineLog::Log("SeqId: " + std::to_string(resp.seq_id()));
  if (S().syncTimeEnable.load()) {
    const int64_t timestamp = resp.timestamp();
    if (platform::Application::Exists()) {
      platform::Application::Current().MainThread().Post(
          [timestamp] { ServerTime::SetServerTime(timestamp); });
    } else {
      ServerTime::SetServerTime(timestamp);
    }
  }
  const size_t dropped = DropAccepted(batch, resp);
  DataService::DB().DeleteOpLog(Consts::Pid(), resp.persisted_seq_id());
  bool handled = false;
  if (auto hook = CurrentHook()) {
    handled = hook(false, resp.seq_id(), resp.code(), resp.msg());
  }
  if (resp.code() != 0 && !handled && !OpLogManager::PreHandleError(resp)) {
    OnServerError(resp.code(), resp.msg());
  }
  if (resp.notifies_size() > 0) {
    ForegroundHandler::EnQueueNotifies({resp.notifies().begin(), resp.notifies().end()});
  }
  ForegroundHandler::EnQueueError(static_cast<int32_t>(Consts::ErrorCode::HttpOk), "");
  if (dropped == 0) {
    WaitSleepEvent(S().retryMs.load());
  }
}

void GuardedFailure(const std::string& message) {
  try {
    platform::EngineLog::Error(message);
    ForegroundHandler::EnQueueError(static_cast<int32_t>(Consts::ErrorCode::HttpError), message);
    AfterFailure();
  } catch (...) {
    WaitSleepEvent(S().retryMs.load());
  }
}

void ConsumeOperation() {
  while (!S().closed.load()) {
    std::vector<OpLog> batch;
    {
      std::lock_guard lock(S().lock);
      for (size_t i = 0; i < S().queue.size() && i < OpLogManager::kMaxBatch; ++i) {
        batch.push_back(S().queue[i]);
      }
    }
    if (batch.empty()) {
      WaitOpLogEvent();
      if (!S().noWait.load()) {
        WaitSleepEvent(S().gatherMs.load());
      }
      continue;
    }
    platform::EngineLog::Log("get " + std::to_string(batch.size()) + " operations");
    // Nothing may end the thread (and with it the process): any failure in the exchange, in
    // building, sending or handling, is a failed exchange.
    try {
      Exchange(batch);
    } catch (const std::exception& failure) {
      GuardedFailure(failure.what());
    } catch (...) {
      GuardedFailure("the exchange failed");
    }
  }
}

void QueueOperationLocked(const OpLog& opLog) {
  if (S().closed.load()) {
    return;
  }
  S().queue.push_back(opLog);
  NotifyLengthLocked(OpLogManager::OpLogNumChangeType::Add);
  SetOpLogEvent();
}

}  // namespace

void OpLogManager::Init() {
  if (S().th.joinable()) {
    Destroy();
  }
  {
    std::lock_guard lock(S().lock);
    S().closed.store(false);
  }
  {
    std::lock_guard lock(S().eventMutex);
    S().opLogEvent = false;
    S().sleepEvent = false;
  }
  S().abort.Reset();
  S().session = std::make_unique<platform::HttpSession>();
  S().th = std::thread(ConsumeOperation);
}

void OpLogManager::Destroy() {
  {
    std::lock_guard lock(S().lock);
    if (S().closed.load() && !S().th.joinable()) {
      return;
    }
    S().closed.store(true);
  }
  platform::EngineLog::Log("线程即将退出");
  {
    std::lock_guard lock(S().eventMutex);
    S().opLogEvent = true;
    S().sleepEvent = true;
    S().opLogCondition.notify_all();
    S().sleepCondition.notify_all();
  }
  S().abort.Abort();
  if (S().th.joinable()) {
    S().th.join();
  }
  S().session.reset();  // no connection outlives the run
  {
    std::lock_guard lock(S().lock);
    S().queue.clear();
    S().hook = nullptr;
  }
  S().noWait.store(false);
  platform::EngineLog::Log("线程退出，Destroy返回");
}

void OpLogManager::QueueOperation(const OpLog& opLog) {
  std::lock_guard lock(S().lock);
  QueueOperationLocked(opLog);
}

void OpLogManager::QueueSyncOperation(const OpLog& opLog) {
  std::lock_guard lock(S().lock);
  QueueOperationLocked(opLog);
  S().noWait.store(true);
  SetSleepEvent(true);
}

void OpLogManager::QueueSyncOperation() {
  std::lock_guard lock(S().lock);
  if (S().closed.load()) {
    return;
  }
  OpLog marker;
  marker.Id = -1;
  S().queue.push_back(marker);
  SetOpLogEvent();
}

void OpLogManager::SetMsgSyncCompleted(MsgSyncCompletedHandler handler) {
  std::lock_guard lock(S().lock);
  S().hook = std::move(handler);
}

void OpLogManager::SyncOperationComplete() {
  {
    std::lock_guard lock(S().lock);
    S().hook = nullptr;
  }
  SetSleepEvent(false);
}

void OpLogManager::RemoveUnstored(uint32_t seqId) {
  std::lock_guard lock(S().lock);
  for (auto it = S().queue.rbegin(); it != S().queue.rend(); ++it) {
    if (it->Id == 0 && it->SeqId == seqId && !IsSeqless(*it)) {
      S().queue.erase(std::next(it).base());
      NotifyLengthLocked(OpLogNumChangeType::Delete);
      return;
    }
  }
}

void OpLogManager::SetNoWait(bool noWait) {
  S().noWait.store(noWait);
}

void OpLogManager::SyncTimeEnable() {
  S().syncTimeEnable.store(true);
}

void OpLogManager::SyncTimeDisable() {
  S().syncTimeEnable.store(false);
}

bool OpLogManager::SyncTimeEnabled() {
  return S().syncTimeEnable.load();
}

uint32_t OpLogManager::GetQueueLen() {
  std::lock_guard lock(S().lock);
  return static_cast<uint32_t>(S().queue.size());
}

std::vector<OpLog> OpLogManager::Snapshot() {
  std::lock_guard lock(S().lock);
  return {S().queue.begin(), S().queue.end()};
}

void OpLogManager::InitLogQueue(const std::vector<OpLog>& opLogs) {
  {
    std::lock_guard lock(S().lock);
    S().queue.assign(opLogs.begin(), opLogs.end());
    NotifyLengthLocked(OpLogNumChangeType::Init);
  }
  SetOpLogEvent();
}

void OpLogManager::SetOnOpLogNumChanged(OpLogNumChanged handler) {
  std::lock_guard lock(S().lock);
  S().onChanged = std::move(handler);
}

bool OpLogManager::PreHandleError(const protocol::SyncOpLogBatchResp& resp) {
  if (resp.code() != static_cast<int32_t>(Consts::ErrorCode::ClientSeqError)) {
    return false;
  }
  std::vector<OpLog> entries = DataService::DB().GetOpLogAfter(Consts::Pid(), resp.seq_id());
  if (entries.empty() || entries.front().SeqId != resp.seq_id() + 1) {
    return false;
  }
  InitLogQueue(entries);
  return true;
}

void OpLogManager::SetPauses(std::chrono::milliseconds gather, std::chrono::milliseconds retry) {
  S().gatherMs.store(gather.count());
  S().retryMs.store(retry.count());
}

}  // namespace backend
