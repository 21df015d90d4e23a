#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/on_error.h"
#include "backend/log/log_writer.h"

namespace backend {

// One argument of a log line, in its text form; null pointers print "nil".
class LogArg {
 public:
  LogArg(std::string_view text) : text_(text) {}
  LogArg(const std::string& text) : text_(text) {}
  LogArg(const char* text) : text_(text != nullptr ? text : "nil") {}
  LogArg(std::nullptr_t) : text_("nil") {}
  LogArg(bool value) : text_(value ? "true" : "false") {}
  template <std::integral T>
  LogArg(T value) : text_(std::to_string(value)) {}
  LogArg(double value);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The back end's client log: one process-wide instance writing timestamped lines into a memory
// ring (default) or the day's file, taking in the engine's error and exception messages, and
// uploading its content by the rule of Update. Any thread may log; each line is written under
// the logger's lock. Login tokens are masked in every line. A disposed logger writes nothing.
class Logger : public std::enable_shared_from_this<Logger> {
 public:
  // Read when the logger is created: true writes the day's file, false the memory ring.
  static inline std::atomic<bool> LogToFile{false};

  // Starts one upload of the log with its two outcomes (Update's task).
  using UploadStarter = std::function<void(std::function<void()> onSuccess, OnError onError)>;

  static std::shared_ptr<Logger> GetLogger();
  // The logger if one exists; never creates one.
  static std::shared_ptr<Logger> Current();

  template <typename... Args>
  void Debug(const Args&... args) {
    Output("[DEBUG]", {LogArg(args)...});
  }
  template <typename... Args>
  void Trace(const Args&... args) {
    Output("[DEBUG]", {LogArg(args)...});
  }
  template <typename... Args>
  void Info(const Args&... args) {
    Output("[Info]", {LogArg(args)...});
  }
  template <typename... Args>
  void Warn(const Args&... args) {
    Output("[Warn]", {LogArg(args)...});
  }
  template <typename... Args>
  void Error(const Args&... args) {
    Output("[Error]", {LogArg(args)...});
    Flush();
  }
  // Writes the line, disposes the logger and asks the application to quit (from any thread:
  // the frame loop ends after its current frame, on the main thread).
  template <typename... Args>
  void Fatal(const Args&... args) {
    Output("[Fatal]", {LogArg(args)...});
    FatalEnd();
  }
  // The same with texts already made (the scripts' arguments).
  void Write(std::string_view level, const std::vector<std::string>& texts);
  void WriteError(const std::vector<std::string>& texts);
  void WriteFatal(const std::vector<std::string>& texts);

  // Flushes and closes the writer; the next GetLogger makes a new logger.
  void Dispose();
  std::string GetUploadData();

  // The upload rule: uploads when an engine error was seen and the last upload is at least
  // UploadCDSecond old, or at once for the first engine exception of this logger.
  void Update();

  bool HasError() const { return hasError_.load(); }
  bool HasException() const { return hasException_.load(); }

  // Seams for tests and for the hosts of the logger.
  static void SetEngineClock(std::function<double()> secondsSinceStart);
  static void SetQuitHandler(std::function<void()> quit);
  static void SetUploadStarter(UploadStarter starter);

  explicit Logger(std::unique_ptr<IWriter> writer);
  ~Logger();

 private:
  void Output(std::string_view level, std::vector<LogArg> args);
  void Flush();
  void FatalEnd();
  void OnEngineMessage(std::string_view text, std::string_view stackTrace, int type);

  std::mutex lock_;
  std::unique_ptr<IWriter> writer_;  // guarded by lock_; null once disposed
  int hookId_ = -1;
  std::atomic<bool> hasException_{false};
  std::atomic<bool> hasError_{false};
  double lastUploadAt_ = 0;
  bool isFirstException_ = true;
};

}  // namespace backend
