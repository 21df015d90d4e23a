#include "sdk/host/standin_host_bridge.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

#include "sdk/host/sdk_log.h"

namespace sdk {

StandinHostBridge::StandinHostBridge(Options options) : options_(std::move(options)) {}

HostValue StandinHostBridge::CallStatic(const std::string& className, const std::string& method,
                                        const std::vector<HostValue>& /*args*/) {
  if (className == "com.Zyl.Native" && method == "GetChannel") {
    return HostValue::Text(options_.channel);
  }
  if (className == "com.Zyl.Native" && method == "elapsedRealtime") {
    const auto uptime = std::chrono::steady_clock::now().time_since_epoch();
    return HostValue::Int(std::chrono::duration_cast<std::chrono::seconds>(uptime).count());
  }
  return {};
}

std::string StandinHostBridge::LanguageFromLocale(const std::string& locale) {
  if (locale.rfind("zh_TW", 0) == 0 || locale.rfind("zh_HK", 0) == 0 ||
      locale.rfind("zh_MO", 0) == 0) {
    return "ChineseTraditional";
  }
  static const std::map<std::string, std::string> byPrefix = {
      {"zh", "ChineseSimplified"}, {"ar", "Arabic"},   {"fr", "French"},     {"de", "German"},
      {"id", "Indonesian"},        {"ja", "Japanese"}, {"ko", "Korean"},     {"pt", "Portuguese"},
      {"es", "Spanish"},           {"th", "Thai"},     {"vi", "Vietnamese"}, {"en", "English"}};
  auto it = byPrefix.find(locale.substr(0, 2));
  return it != byPrefix.end() ? it->second : "English";
}

std::string StandinHostBridge::SystemLanguage() {
  if (!options_.systemLanguage.empty()) {
    return options_.systemLanguage;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return LanguageFromLocale(value);
    }
  }
  return "English";
}

std::string StandinHostBridge::DeviceUniqueIdentifier() {
  if (!options_.deviceId.empty()) {
    return options_.deviceId;
  }
  std::ifstream file("/etc/machine-id");
  std::string id;
  std::getline(file, id);
  return id;
}

std::string StandinHostBridge::AppVersion() {
  return options_.appVersion.empty() ? FARM_VERSION_TEXT : options_.appVersion;
}

std::string StandinHostBridge::BundleIdentifier() {
  return options_.bundleId.empty() ? FARM_BUNDLE_ID : options_.bundleId;
}

}  // namespace sdk

namespace sdk {

void StandinHostBridge::OpenURL(const std::string& url) {
  SdkLog::Log("打开链接:" + url);
}

}  // namespace sdk
