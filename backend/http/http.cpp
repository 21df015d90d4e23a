#include "backend/http/http.h"

#include <google/protobuf/message.h>

#include <memory>

#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/http/game_server_answer.h"
#include "platform/core/engine_log.h"
#include "platform/core/http_client.h"
#include "protocol/system.pb.h"

namespace backend {
namespace {

constexpr size_t kMaxAnswerBytes = 8u << 20;

int32_t HttpErrorCode() {
  return static_cast<int32_t>(Consts::ErrorCode::HttpError);
}

uint32_t ConfigVersion() {
  auto config = Config::GetInstance();
  if (!config || !(config->version >= 0) || config->version >= 4294967296.0) {
    return 0;
  }
  return static_cast<uint32_t>(config->version);
}

platform::HttpRequest MakeRequest(const std::string& body, double timeoutS) {
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Post;
  request.url = Consts::HostPort();
  request.headers = Http::Headers();
  request.body = body;
  request.timeoutSeconds = timeoutS;
  request.maxResponseBytes = kMaxAnswerBytes;
  return request;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Http::Headers() {
  return {{"Authorization", Consts::Token()},
          {"Uid", std::to_string(Consts::Uid())},
          {"CV", Consts::VersionText()}};
}

protocol::SyncOpLogBatchReq Http::BuildSyncOpLogBatchReq(int32_t msgId, const std::string& msg,
                                                         uint32_t seqId, int64_t timestamp) {
  protocol::SyncOpLogBatchReq batch;
  protocol::OpLogItem* item = batch.add_log_logs();
  item->set_timestamp(timestamp);
  item->set_seq_id(seqId);
  item->set_msg_id(msgId);
  item->set_data(msg);
  item->set_code_version(ConfigVersion());
  item->set_check_sum(0);
  return batch;
}

platform::HttpResult Http::Post(platform::HttpSession& session, const std::string& body,
                                double timeoutS, platform::HttpAbort* abort) {
  return session.Perform(MakeRequest(body, timeoutS), abort);
}

platform::HttpResult Http::Post(const std::string& body, double timeoutS,
                                platform::HttpAbort* abort) {
  return platform::HttpClient::Perform(MakeRequest(body, timeoutS), abort);
}

Error Http::ReadAnswer(const platform::HttpResult& result, google::protobuf::Message& out) {
  return ReadGameServerAnswer(result, out);
}

platform::Task Http::UserDataReq(int32_t timeoutS,
                                 std::function<void(const protocol::UserDataResp&)> onSuccess,
                                 OnError onError) {
  protocol::UserDataReq req;
  req.set_channel(Consts::Channel());
  req.set_device_id(Consts::DeviceId());
  auto answer = std::make_shared<protocol::UserDataResp>();
  std::function<void()> delivered = [answer, onSuccess] {
    if (onSuccess) {
      onSuccess(*answer);
    }
  };
  // A named task: temporaries inside a co_await expression are not safe with this compiler.
  platform::Task call = CommonSyncReq(static_cast<int32_t>(protocol::UserData), req, timeoutS,
                                      *answer, std::move(delivered), onError);
  co_await std::move(call);
}

platform::Task Http::CommonSyncReq(int32_t msgId, const google::protobuf::Message& msg,
                                   int32_t timeoutS, google::protobuf::Message& answer,
                                   std::function<void()> onSuccess, OnError onError) {
  auto fail = [&onError](int32_t code, const std::string& text) {
    if (onError) {
      onError(code, text);
    }
  };
  if (Consts::HostPort().empty()) {
    fail(HttpErrorCode(), "服务器地址为空");
    co_return;
  }
  std::string body =
      BuildSyncOpLogBatchReq(msgId, msg.SerializeAsString(), 0, 0).SerializeAsString();
  std::shared_ptr<platform::HttpCall> call =
      platform::HttpClient::Shared().Send(MakeRequest(body, timeoutS > 0 ? timeoutS : 30));
  platform::WaitUntil answered([call] { return call->Done(); });
  co_await answered;
  const platform::HttpResult& result = call->Result();
  if (!result.Succeeded()) {
    platform::EngineLog::Log(result.error);
  }
  Error error = ReadAnswer(result, answer);
  if (error.Code != 0) {
    fail(error.Code, error.Msg);
    co_return;
  }
  if (onSuccess) {
    onSuccess();
  }
}

}  // namespace backend
