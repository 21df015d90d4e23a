#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/api/common_resp.h"
#include "backend/api/error.h"
#include "backend/api/on_error.h"
#include "platform/core/task.h"

namespace google::protobuf {
class Message;
}

namespace backend {

class AsyncExecutor;

// The request gateway: one game request at a time, offline-first. A request is admitted when
// the gateway is free and every request sent before it has started; its clock check waits
// while the server clock is behind the last operation; the rules and the store run on the
// request worker; the callback runs exactly once, on the main thread. Main thread, except where
// noted.
class Api {
 public:
  using RecoverHandler = std::function<void(int32_t code, const std::string& msg)>;

  // Local-first: the rules on the device, then the record and the entry in one transaction, then
  // the entry queued for upload.
  template <typename T>
  static void AsyncCommonReq(int32_t msgId, std::shared_ptr<const google::protobuf::Message> req,
                             std::shared_ptr<T> resp,
                             std::function<void(CommonResp<T>)> onFinished) {
    Submit(msgId, std::move(req), resp, Finisher(resp, std::move(onFinished)), false);
  }
  // Server-first: the entry goes to the game server first; the rules run once it accepted it.
  template <typename T>
  static void AsyncCommonReqServerFirst(int32_t msgId,
                                        std::shared_ptr<const google::protobuf::Message> req,
                                        std::shared_ptr<T> resp,
                                        std::function<void(CommonResp<T>)> onFinished) {
    Submit(msgId, std::move(req), resp, Finisher(resp, std::move(onFinished)), true);
  }

  // Queues an entry for upload after the clock check, without the rules, the gateway or a
  // sequence id; it is not stored. onError is not used.
  static void InsertOpLog(int32_t msgId, const google::protobuf::Message& req, OnError onError);
  // Makes the sync thread talk to the game server at once. Any thread.
  static void QueueSyncOperation();

  static int64_t ForbiddenUserLogin();
  static void UnForbiddenUserLogin();
  static void AddHandledNotify(int32_t type, int64_t notifyId);
  static bool IsNotifyHandled(int32_t type, int64_t notifyId);
  static void UpdateUserId(uint32_t oldId, uint32_t newId);

  // The log upload (main thread) and the blocking failure report (the request worker).
  static platform::Task UploadLog(std::function<void()> onSuccess, OnError onError);
  static bool UploadLog(const std::string& text);

  static void SetRecover(RecoverHandler recover);
  static bool InRequest();
  static AsyncExecutor& CommonReqAsyncExecutor();
  // Completes the request that holds the gateway with -8 (the back end stopped under it) and
  // frees the gateway. Called by the back end's stop once its threads have ended.
  static void AbandonPending();

 private:
  using Finish = std::function<void(const Error& error)>;

  template <typename T>
  static Finish Finisher(std::shared_ptr<T> resp, std::function<void(CommonResp<T>)> onFinished) {
    return [resp = std::move(resp), onFinished = std::move(onFinished)](const Error& error) {
      onFinished(CommonResp<T>{resp, error});
    };
  }
  static void Submit(int32_t msgId, std::shared_ptr<const google::protobuf::Message> req,
                     std::shared_ptr<google::protobuf::Message> resp, Finish finish,
                     bool serverFirst);
};

}  // namespace backend
