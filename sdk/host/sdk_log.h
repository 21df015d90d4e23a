#pragma once

#include <functional>
#include <string_view>

namespace sdk {

// The SDK's door to the engine log. Every line goes through MaskForLog first, so no token,
// password, code or identity value leaves the client in a log line; from the SDK log's first
// use, the engine log masks the same way what game code writes to it directly.
//
// The switch is undecided at start: lines (errors included) are held, in order, until the
// settings component sets it by the debug flag. On: the held lines go out, and so does every
// later one. Off: they are dropped, the engine log is switched off too, and no line of any kind
// is written, so a release build writes no log at all, not even while it sets itself up.
class SdkLog {
 public:
  enum class Level { Log, Error };
  using Sink = std::function<void(Level, std::string_view text)>;

  static void Log(std::string_view text);
  static void Error(std::string_view text);

  // Decides the switch, for the SDK's log and for the engine log.
  static void SetEnabled(bool enabled);
  // Whether lines are written now (false while undecided).
  static bool Enabled();
  // Back to the undecided start: lines are held again until SetEnabled.
  static void Hold();

  // Replaces where lines go (the engine log by default). Main thread only.
  static void SetSink(Sink sink);
};

}  // namespace sdk
