#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The kinds of engine log message, as a log hook receives them.
enum class LogType { Log, Warning, Error, Exception, Assert };

// The name of a log type: "Log", "Warning", "Error", "Exception", "Assert".
std::string_view LogTypeName(LogType type);

// The engine's log: while enabled, every message goes to standard error and to every hook.
// Any thread may log; hooks run on the logging thread, one message at a time, in the order they
// were added. A hook may log (the nested message reaches the hooks that are not running at the
// time) and may add or remove hooks, which takes effect from the next message. A hook that
// throws is skipped for that message. Hooks that feed main-thread views must lock.
class EngineLog {
 public:
  using Hook = std::function<void(std::string_view text, std::string_view stackTrace, LogType)>;

  static void Log(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text, std::string_view stackTrace);
  static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});

  // A release build switches the log off at start: then no message of any type is written or
  // handed to a hook, so no debug console, log line or log file sees anything. On by default.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Whether messages are also echoed to standard error (on by default; tests switch it off).
  static void SetEcho(bool echo);

  // Rewrites every message (its text and stack trace) before it is echoed or handed to a hook,
  // for instance to mask secrets; empty for none. Any thread.
  using Filter = std::function<std::string(std::string_view)>;
  static void SetFilter(Filter filter);

  // Returns an id for RemoveHook.
  static int AddHook(Hook hook);
  static void RemoveHook(int id);
};

}  // namespace platform
