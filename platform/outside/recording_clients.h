#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The analytics client: events with parameters, and the user they belong to.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  // Starts the client for the app key and the distribution channel's name.
  virtual void Start(const std::string& appKey, const std::string& channel) = 0;
  // The client's own log lines.
  virtual void SetLogEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name,
                        const std::map<std::string, std::string>& parameters) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// The crash-report client: breadcrumbs, handled exceptions and keys of the session.
class CrashReportClient {
 public:
  virtual ~CrashReportClient() = default;
  virtual void SetDebugMode(bool debug) = 0;
  // Log messages from this level up ("error", "warning"...) are reported on their own.
  virtual void SetAutoReportLevel(const std::string& level) = 0;
  virtual void Start(const std::string& appId) = 0;
  virtual void Log(const std::string& message) = 0;
  virtual void RecordException(const std::string& name, const std::string& message,
                               const std::string& stackTrace) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
};

// One recorded call: the operation's name and its arguments in order.
struct RecordedCall {
  std::string operation;
  std::vector<std::string> arguments;
  friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

// Stand-ins that accept every call, keep it for tests and send nothing. Any thread.
class RecordingAnalytics : public AnalyticsClient {
 public:
  void Start(const std::string& appKey, const std::string& channel) override;
  void SetLogEnabled(bool enabled) override;
  void LogEvent(const std::string& name,
                const std::map<std::string, std::string>& parameters) override;
  void SetUserId(const std::string& userId) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  std::vector<RecordedCall> calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedCall> calls_;  // guarded by mutex_
};

class RecordingCrashReports : public CrashReportClient {
 public:
  void SetDebugMode(bool debug) override;
  void SetAutoReportLevel(const std::string& level) override;
  void Start(const std::string& appId) override;
  void Log(const std::string& message) override;
  void RecordException(const std::string& name, const std::string& message,
                       const std::string& stackTrace) override;
  void SetUserId(const std::string& userId) override;
  void SetCustomKey(const std::string& key, const std::string& value) override;
  std::vector<RecordedCall> calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedCall> calls_;  // guarded by mutex_
};

}  // namespace platform
