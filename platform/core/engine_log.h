#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The kinds of engine log message, as a log hook receives them.
enum class LogType { Log, Warning, Error, Exception, Assert };

// The engine's log: every message goes to standard error (while enabled) and to every hook.
// Any thread may log; hooks run on the logging thread, one message at a time.
class EngineLog {
 public:
  using Hook = std::function<void(std::string_view text, std::string_view stackTrace, LogType)>;

  static void Log(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text, std::string_view stackTrace);

  // Release builds switch the log off; hooks still receive errors and exceptions.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Returns an id for RemoveHook.
  static int AddHook(Hook hook);
  static void RemoveHook(int id);
};

}  // namespace platform
