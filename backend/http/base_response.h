#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// The JSON error body of the game server and of the log upload.
struct BaseResponse {
  int32_t code = 0;
  std::string msg;

  // Reads {"code": int, "msg": text}. A body that is not such an object, or that has no integer
  // "code", gives nothing: an error answer must never read as code 0, which means success.
  static std::optional<BaseResponse> Parse(std::string_view body);
};

}  // namespace backend
