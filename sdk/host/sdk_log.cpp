#include "sdk/host/sdk_log.h"

#include <atomic>
#include <mutex>
#include <string>

#include "platform/core/engine_log.h"
#include "sdk/host/log_mask.h"

namespace sdk {
namespace {

std::atomic<bool> enabled{true};

std::recursive_mutex& SinkMutex() {
  // Recursive: a log hook may itself log.
  static std::recursive_mutex mutex;
  return mutex;
}

SdkLog::Sink& CurrentSink() {
  static SdkLog::Sink sink = [](SdkLog::Level level, std::string_view text) {
    if (level == SdkLog::Level::Error) {
      platform::EngineLog::Error(text);
    } else {
      platform::EngineLog::Log(text);
    }
  };
  return sink;
}

void Write(SdkLog::Level level, std::string_view text) {
  if (!enabled && level != SdkLog::Level::Error) {
    return;
  }
  const std::string masked = MaskForLog(text);
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, masked);
  }
}

}  // namespace

void SdkLog::Log(std::string_view text) {
  Write(Level::Log, text);
}
void SdkLog::Error(std::string_view text) {
  Write(Level::Error, text);
}
void SdkLog::SetEnabled(bool on) {
  enabled = on;
}
bool SdkLog::Enabled() {
  return enabled;
}

void SdkLog::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

}  // namespace sdk
