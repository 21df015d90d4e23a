#include "platform/outside/recording_clients.h"

namespace platform {

void RecordingAnalytics::Start(const std::string& appKey, const std::string& channel) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"Start", {appKey, channel}});
}

void RecordingAnalytics::SetLogEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetLogEnabled", {enabled ? "true" : "false"}});
}

void RecordingAnalytics::LogEvent(const std::string& name,
                                  const std::map<std::string, std::string>& parameters) {
  RecordedCall call{"LogEvent", {name}};
  for (const auto& [key, value] : parameters) {
    call.arguments.push_back(key + "=" + value);
  }
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void RecordingAnalytics::SetUserId(const std::string& userId) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetUserId", {userId}});
}

void RecordingAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetUserProperty", {name, value}});
}

std::vector<RecordedCall> RecordingAnalytics::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingCrashReports::SetDebugMode(bool debug) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetDebugMode", {debug ? "true" : "false"}});
}

void RecordingCrashReports::SetAutoReportLevel(const std::string& level) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetAutoReportLevel", {level}});
}

void RecordingCrashReports::Start(const std::string& appId) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"Start", {appId}});
}

void RecordingCrashReports::Log(const std::string& message) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"Log", {message}});
}

void RecordingCrashReports::RecordException(const std::string& name, const std::string& message,
                                            const std::string& stackTrace) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"RecordException", {name, message, stackTrace}});
}

void RecordingCrashReports::SetUserId(const std::string& userId) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetUserId", {userId}});
}

void RecordingCrashReports::SetCustomKey(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  calls_.push_back({"SetCustomKey", {key, value}});
}

std::vector<RecordedCall> RecordingCrashReports::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace platform
