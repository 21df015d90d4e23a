#include "backend/http/game_server_answer.h"

#include <google/protobuf/message.h>

#include <optional>
#include <string>

#include "backend/http/base_response.h"
#include "platform/core/http_client.h"

namespace backend {
namespace {

constexpr int32_t kHttpError = -3;

}  // namespace

Error ReadGameServerAnswer(const platform::HttpResult& result, google::protobuf::Message& out) {
  if (result.transportFailed || result.status == 0) {
    return Error(kHttpError, result.error.empty() ? "no answer" : result.error);
  }
  if (result.status != 200) {
    // Any other status is a failure whatever the body says: code 0 would read as success.
    std::optional<BaseResponse> error = BaseResponse::Parse(result.body);
    if (error && error->code != 0) {
      return Error(error->code, error->msg);
    }
    std::string text =
        result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error;
    if (error && !error->msg.empty()) {
      text += ": " + error->msg;
    }
    return Error(kHttpError, text);
  }
  out.Clear();
  if (!out.ParseFromString(result.body)) {
    return Error(kHttpError, "the answer does not parse as " + out.GetTypeName());
  }
  return Error::Ok();
}

}  // namespace backend
