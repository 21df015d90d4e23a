#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/data/data_service.h"

namespace protocol {
class SyncOpLogBatchResp;
}

namespace backend {

// The queue of operation-log entries the game server has not yet accepted, and the sync thread
// that uploads them in batches of at most 100, drops what each answer accepts, deletes what the
// server reports stored, and hands notices, errors and the server's time to the main thread.
// Any thread; the queue-length callback runs on the thread that changed the queue, under the
// queue's lock. Whatever fails inside an exchange (a callback that throws included) is a failed
// exchange (-3 with its text, the batch kept and sent again); it never ends the thread.
class OpLogManager {
 public:
  enum class OpLogNumChangeType : int32_t { Init = 0, Add = 1, Delete = 2 };
  using OpLogNumChanged = std::function<void(OpLogNumChangeType type, int32_t length)>;
  // The completion hook of a request that waits for the server: called after each exchange;
  // failed is set when the exchange itself failed (then seqId is meaningless). Returns whether
  // it has dealt with the answer.
  using MsgSyncCompletedHandler =
      std::function<bool(bool failed, uint32_t seqId, int32_t code, const std::string& msg)>;

  static constexpr size_t kMaxBatch = 100;

  static void Init();
  // Stops the thread (aborting an upload in flight) and empties the queue. A second call
  // returns at once.
  static void Destroy();

  static void QueueOperation(const DataService::OpLog& opLog);
  // Queues the entry of a request that waits for the server and sends without gathering.
  static void QueueSyncOperation(const DataService::OpLog& opLog);
  // Queues a wake-up marker, so that the thread talks to the server even with nothing to send.
  static void QueueSyncOperation();
  static void SetMsgSyncCompleted(MsgSyncCompletedHandler handler);
  static void SyncOperationComplete();
  // Removes the queued entry with this sequence id that has no stored row (a refused
  // server-first entry), wherever it stands.
  static void RemoveUnstored(uint32_t seqId);
  static void SetNoWait(bool noWait);
  static void SyncTimeEnable();
  static void SyncTimeDisable();
  static bool SyncTimeEnabled();
  static uint32_t GetQueueLen();
  static std::vector<DataService::OpLog> Snapshot();
  static void InitLogQueue(const std::vector<DataService::OpLog>& opLogs);
  static void SetOnOpLogNumChanged(OpLogNumChanged handler);
  // The 10001 recovery: true when the stored entries continue right after the server's id and
  // now make up the queue.
  static bool PreHandleError(const protocol::SyncOpLogBatchResp& resp);

  // For tests: the gathering pause after a first entry (2 s) and the pause after an exchange
  // that accepted nothing or failed (5 s).
  static void SetPauses(std::chrono::milliseconds gather, std::chrono::milliseconds retry);
};

}  // namespace backend
