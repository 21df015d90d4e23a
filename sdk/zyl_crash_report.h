#pragma once

#include <memory>
#include <string>

namespace platform {
class CrashReportClient;
}

namespace sdk {

// Starts the crash-report client, once per run. Main thread.
class ZylCrashReport {
 public:
  static inline bool isInit = false;

  // The first call: the client's debug mode off, automatic reports from the level "error" up,
  // started with the app id. Later calls do nothing.
  static void InitZylCrashReport(const std::string& appID);

  // The client in use: the recording stand-in unless another is set.
  static void SetClient(std::shared_ptr<platform::CrashReportClient> client);
  static platform::CrashReportClient& Client();
};

}  // namespace sdk
