#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A failure of the scripts (an error raised in Lua, a chunk that does not load) or a misuse of a
// script value (calling what is not a function). Carries the Lua stack trace when there is one.
class LuaException : public std::runtime_error {
 public:
  explicit LuaException(const std::string& message, std::string stackTrace = {})
      : std::runtime_error(message), stackTrace_(std::move(stackTrace)) {}
  const std::string& StackTrace() const { return stackTrace_; }

 private:
  std::string stackTrace_;
};

}  // namespace platform
