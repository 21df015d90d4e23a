#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"

namespace sdk {

// One console entry.
struct ZylLogdata {
  std::string output;
  std::string stack;
};

// The debug console: a persistent object made on the first InitZylDebug. In a debug build it
// receives every engine log message (masked like every SDK log line), keeps logs, warnings and
// errors apart, draws them as an immediate-mode overlay, and once the first error has arrived
// appends the error lines (text and stack trace) to "outLog.txt" in the persistent data
// folder; the file is deleted at every start. A release build queues, writes and draws nothing.
// InitZylDebug runs on the main thread; messages may come from any thread.
class ZylDebug : public platform::Behaviour {
 public:
  static constexpr const char* kFileName = "outLog.txt";

  // isDebug = debug; the first call makes the console (an Application must be running).
  static void InitZylDebug(bool debug);
  static bool isDebug();
  static ZylDebug* obj();

  ~ZylDebug() override;
  void Start() override;
  void Update(const platform::FrameTime& time) override;

  // What the console holds now (copies, for the console's tests).
  std::vector<ZylLogdata> logDatas() const;
  std::vector<ZylLogdata> errorDatas() const;
  std::vector<ZylLogdata> warningDatas() const;
  std::vector<std::string> pendingLines() const;
  const std::string& outpath() const { return outpath_; }

  // Toggles of the console's row, as its buttons set them.
  bool open = false;
  bool showLog = false;
  bool showError = true;
  bool showWarning = false;

 private:
  void Receive(std::string_view text, std::string_view stack, platform::LogType type);
  void WritePending();
  void Draw();

  mutable std::mutex mutex_;
  std::vector<ZylLogdata> logDatas_;      // guarded by mutex_
  std::vector<ZylLogdata> errorDatas_;    // guarded by mutex_
  std::vector<ZylLogdata> warningDatas_;  // guarded by mutex_
  std::vector<std::string> mWriteTxt_;    // guarded by mutex_
  std::string outpath_;
  // Entries of each list (log, error, warning) whose characters the overlay has been given.
  std::array<size_t, 3> glyphsSeen_{};  // guarded by mutex_
  int hook_ = 0;
  int drawer_ = 0;
};

}  // namespace sdk
