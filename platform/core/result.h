#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// The outcome of an operation that returns nothing: success, or a failure with its message.
class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message), false); }

  bool ok() const { return ok_; }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  Status(std::string message, bool ok) : ok_(ok), message_(std::move(message)) {}

  bool ok_ = true;
  std::string message_;
};

// A value, or the message of the failure that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static Result Error(std::string message) { return Result(std::move(message), 0); }

  bool ok() const { return value_.has_value(); }
  const std::string& message() const { return message_; }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  Status status() const { return ok() ? Status::Ok() : Status::Error(message_); }

 private:
  Result(std::string message, int) : message_(std::move(message)) {}

  std::optional<T> value_;
  std::string message_;
};

}  // namespace platform
