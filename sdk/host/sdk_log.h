#pragma once

#include <functional>
#include <string_view>

namespace sdk {

// The SDK's door to the engine log. Every line goes through MaskForLog first, so no token,
// password, code or identity value leaves the client in a log line. On from the start; the
// settings component switches it (and the engine log) by the debug flag. Errors reach the sink
// even when off.
class SdkLog {
 public:
  enum class Level { Log, Error };
  using Sink = std::function<void(Level, std::string_view text)>;

  static void Log(std::string_view text);
  static void Error(std::string_view text);

  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Replaces where lines go (the engine log by default). Main thread only.
  static void SetSink(Sink sink);
};

}  // namespace sdk
