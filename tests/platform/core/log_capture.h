#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/engine_log.h"

namespace platform_test {

// Records every engine log message while it exists, and keeps standard error quiet.
class LogCapture {
 public:
  struct Message {
    std::string text;
    std::string stackTrace;
    platform::LogType type;
  };

  LogCapture() {
    platform::EngineLog::SetEcho(false);
    id_ = platform::EngineLog::AddHook(
        [this](std::string_view text, std::string_view stack, platform::LogType type) {
          std::lock_guard lock(mutex_);
          messages_.push_back({std::string(text), std::string(stack), type});
        });
  }
  ~LogCapture() {
    platform::EngineLog::RemoveHook(id_);
    platform::EngineLog::SetEcho(true);
  }

  std::vector<Message> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  int Count(platform::LogType type) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Message& m : messages_) {
      count += m.type == type ? 1 : 0;
    }
    return count;
  }

 private:
  int id_ = 0;
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

}  // namespace platform_test
