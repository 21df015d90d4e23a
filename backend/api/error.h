#pragma once

#include <cstdint>
#include <string>

namespace protocol {
class BizError;
}

namespace backend {

// The result of one logic call: code 0 is success, otherwise a Consts::ErrorCode value or a
// code passed on from the rules, with a text that describes the failure.
struct Error {
  int32_t Code = 0;
  std::string Msg;

  Error() = default;
  Error(int32_t code, std::string msg) : Code(code), Msg(std::move(msg)) {}
  // Copies the business error's code and message.
  explicit Error(const protocol::BizError& bizError);

  // The one shared success value; never changed.
  static const Error& Ok();
};

}  // namespace backend
