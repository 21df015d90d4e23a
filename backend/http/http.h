#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backend/api/error.h"
#include "backend/api/on_error.h"
#include "platform/core/task.h"

namespace google::protobuf {
class Message;
}
namespace platform {
class HttpAbort;
class HttpSession;
struct HttpResult;
}  // namespace platform
namespace protocol {
class SyncOpLogBatchReq;
class UserDataResp;
}  // namespace protocol

namespace backend {

// The transport to the game server: a POST of one encoded SyncOpLogBatchReq to Consts::HostPort
// with the player's "Authorization", "Uid" and "CV" headers, answered by an encoded message or,
// on failure, by a JSON error body.
class Http {
 public:
  static constexpr int32_t kDefaultTimeoutS = 30;

  static std::vector<std::pair<std::string, std::string>> Headers();

  // One entry with the message, its id, seq id and time stamp, the configuration's version and
  // check sum 0; no device id.
  static protocol::SyncOpLogBatchReq BuildSyncOpLogBatchReq(int32_t msgId, const std::string& msg,
                                                            uint32_t seqId, int64_t timestamp);

  // The blocking exchange of the sync thread, on its session (which keeps the connection and
  // the loaded authorities from batch to batch); abort ends it from another thread.
  static platform::HttpResult Post(platform::HttpSession& session, const std::string& body,
                                   double timeoutS, platform::HttpAbort* abort);
  // The same exchange on a connection of its own.
  static platform::HttpResult Post(const std::string& body, double timeoutS,
                                   platform::HttpAbort* abort);

  // Reads one answer of the game server into out. Code 0 only when status 200 carried a message
  // of out's type; otherwise the error body's code and text when that code is not 0, or -3 with
  // the failure's text.
  static Error ReadAnswer(const platform::HttpResult& result, google::protobuf::Message& out);

  // The login call: a UserDataReq (channel, stored device id) under message id 1. Exactly one
  // callback runs, on the main thread; the task runs on the application's scheduler.
  static platform::Task UserDataReq(int32_t timeoutS,
                                    std::function<void(const protocol::UserDataResp&)> onSuccess,
                                    OnError onError);

  // The login-style call for any message id and answer type.
  static platform::Task CommonSyncReq(int32_t msgId, const google::protobuf::Message& msg,
                                      int32_t timeoutS, google::protobuf::Message& answer,
                                      std::function<void()> onSuccess, OnError onError);
};

}  // namespace backend
