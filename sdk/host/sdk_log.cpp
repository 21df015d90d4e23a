#include "sdk/host/sdk_log.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine_log.h"
#include "sdk/host/log_mask.h"

namespace sdk {
namespace {

// Enough for the set-up of a start; what comes beyond it before the switch is dropped.
constexpr size_t kMaxHeldLines = 256;

enum class Switch { Undecided, On, Off };

struct LogState {
  // Recursive: a sink may itself log.
  std::recursive_mutex mutex;
  Switch state = Switch::Undecided;
  std::vector<std::pair<SdkLog::Level, std::string>> held;
  SdkLog::Sink sink = [](SdkLog::Level level, std::string_view text) {
    if (level == SdkLog::Level::Error) {
      platform::EngineLog::Error(text);
    } else {
      platform::EngineLog::Log(text);
    }
  };
};

LogState& S() {
  static LogState& state = []() -> LogState& {
    static LogState made;
    // Game code writes to the engine log directly: from the SDK's first use it is masked the
    // same way.
    platform::EngineLog::SetFilter([](std::string_view text) { return MaskForLog(text); });
    return made;
  }();
  return state;
}

void Write(SdkLog::Level level, std::string_view text) {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  if (s.state == Switch::Off) {
    return;
  }
  std::string masked = MaskForLog(text);
  if (s.state == Switch::Undecided) {
    if (s.held.size() < kMaxHeldLines) {
      s.held.emplace_back(level, std::move(masked));
    }
    return;
  }
  if (s.sink) {
    s.sink(level, masked);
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
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  // Game code writes to the engine log directly: it is switched the same way.
  platform::EngineLog::SetEnabled(on);
  s.state = on ? Switch::On : Switch::Off;
  std::vector<std::pair<Level, std::string>> held;
  held.swap(s.held);
  if (on && s.sink) {
    for (const auto& [level, text] : held) {
      s.sink(level, text);
    }
  }
}

bool SdkLog::Enabled() {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  return s.state == Switch::On;
}

void SdkLog::Hold() {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  s.state = Switch::Undecided;
  s.held.clear();
}

void SdkLog::SetSink(Sink sink) {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace sdk
