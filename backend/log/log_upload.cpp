#include "backend/log/log_upload.h"

#include "backend/api/config.h"
#include "backend/api/consts.h"
#include "backend/api/error.h"
#include "backend/log/log_cfg.h"
#include "backend/log/logger.h"
#include "backend/log/secret_mask.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine_log.h"
#include "platform/core/http_client.h"
#include "platform/core/json.h"

namespace backend {
namespace {

constexpr double kTimeoutSeconds = 30;

std::vector<std::pair<std::string, std::string>> Headers(bool alwaysAuthorize) {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string token = Consts::Token();
  if (alwaysAuthorize || !token.empty()) {
    headers.emplace_back("Authorization", token);
  }
  headers.emplace_back("Uid", std::to_string(Consts::Uid()));
  headers.emplace_back("CV", Consts::VersionText());
  return headers;
}

// The server's {"code", "msg"} error body, or -3 with the transport's text.
Error ErrorOf(const platform::HttpResult& result) {
  Error error(static_cast<int32_t>(Consts::ErrorCode::HttpError), result.error);
  if (result.transportFailed) {
    return error;
  }
  std::optional<platform::Json> body = platform::ParseJson(result.body);
  int32_t code = 0;
  std::string msg;
  if (body && body->is_object() && platform::ReadField(*body, "code", code) &&
      platform::ReadField(*body, "msg", msg)) {
    return Error(code, msg);
  }
  return error;
}

}  // namespace

platform::Task LogUpload::UploadLog(std::function<void()> onSuccess, OnError onError) {
  std::string body = Logger::GetLogger()->GetUploadData();
  if (body.empty()) {
    if (onSuccess) {
      onSuccess();
    }
    co_return;
  }
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Put;
  request.url = Consts::HttpTrueUrl() + Cfg::UploadUrl;
  request.headers = Headers(false);
  request.body = std::move(body);
  request.timeoutSeconds = kTimeoutSeconds;
  std::shared_ptr<platform::HttpCall> call = platform::HttpClient::Shared().Send(request);
  // A named awaiter holding no owner: g++ 12 mishandles owning captures in a co_await operand.
  platform::HttpCall* pending = call.get();
  platform::WaitUntil done([pending] { return pending->Done(); });
  co_await done;
  const platform::HttpResult& result = call->Result();
  if (result.Succeeded()) {
    if (onSuccess) {
      onSuccess();
    }
  } else if (onError) {
    Error error = ErrorOf(result);
    onError(error.Code, error.Msg);
  }
}

void LogUpload::Start(std::function<void()> onSuccess, OnError onError) {
  if (!platform::Application::Exists()) {
    if (onError) {
      onError(static_cast<int32_t>(Consts::ErrorCode::HttpError), "no running application");
    }
    return;
  }
  // The scripts may ask from the request worker; tasks start and run on the main thread only.
  platform::Application::Current().MainThread().Post([onSuccess, onError] {
    platform::Application::Current().Tasks().Start(UploadLog(onSuccess, onError),
                                                   "Logger.UploadLog");
  });
}

std::string LogUpload::LengthPrefixed(const std::string& text) {
  std::string body;
  uint64_t length = text.size();
  do {
    uint8_t group = length & 0x7F;
    length >>= 7;
    body += static_cast<char>(length != 0 ? group | 0x80 : group);
  } while (length != 0);
  return body + text;
}

bool LogUpload::UploadLog(const std::string& log) {
  auto config = Config::GetInstance();
  if (!config || config->logUploadUrl.empty()) {
    platform::EngineLog::Error("failure report: no upload address");
    return false;
  }
  platform::Status allowed = platform::HttpClient::CheckUrl(config->logUploadUrl);
  if (!allowed.ok()) {
    platform::EngineLog::Error("failure report: " + allowed.message());
    return false;
  }
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Put;
  request.url = config->logUploadUrl;
  request.headers = Headers(true);
  request.body = LengthPrefixed(MaskSecrets(log));
  request.timeoutSeconds = kTimeoutSeconds;
  platform::HttpResult result = platform::HttpClient::Perform(request);
  if (result.transportFailed || result.status != 200) {
    platform::EngineLog::Error(
        "failure report: " + (result.error.empty() ? std::to_string(result.status) : result.error));
    return false;
  }
  return true;
}

}  // namespace backend
