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
  virtual void LogEvent(const std::string& name,
                        const std::map<std::string, std::string>& parameters) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// The crash-report client: breadcrumbs, handled exceptions and keys of the session.
class CrashReportClient {
 public:
  virtual ~CrashReportClient() = default;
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
