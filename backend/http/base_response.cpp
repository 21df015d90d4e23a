#include "backend/http/base_response.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace backend {

std::optional<BaseResponse> BaseResponse::Parse(std::string_view body) {
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    return std::nullopt;
  }
  auto code = json.find("code");
  if (code == json.end() || !code->is_number_integer()) {
    return std::nullopt;
  }
  int64_t value = code->get<int64_t>();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  BaseResponse response;
  response.code = static_cast<int32_t>(value);
  auto msg = json.find("msg");
  if (msg != json.end() && msg->is_string()) {
    response.msg = msg->get<std::string>();
  }
  return response;
}

}  // namespace backend
