#include "sdk/zyl_crash_report.h"

#include "platform/outside/recording_clients.h"

namespace sdk {
namespace {

std::shared_ptr<platform::CrashReportClient>& Slot() {
  static std::shared_ptr<platform::CrashReportClient> client;
  return client;
}

}  // namespace

void ZylCrashReport::SetClient(std::shared_ptr<platform::CrashReportClient> client) {
  Slot() = std::move(client);
}

platform::CrashReportClient& ZylCrashReport::Client() {
  if (!Slot()) {
    Slot() = std::make_shared<platform::RecordingCrashReports>();
  }
  return *Slot();
}

void ZylCrashReport::InitZylCrashReport(const std::string& appID) {
  if (isInit) {
    return;
  }
  isInit = true;
  Client().SetDebugMode(false);
  Client().SetAutoReportLevel("error");
  Client().Start(appID);
}

}  // namespace sdk
