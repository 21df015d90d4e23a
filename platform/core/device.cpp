#include "platform/core/device.h"

#include <sys/random.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/engine_log.h"
#include "platform/core/files.h"

namespace platform {
namespace {

std::mutex mutex;
std::string appVersion = FARM_VERSION_TEXT;  // guarded by mutex
std::string bundleId = FARM_BUNDLE_ID;       // guarded by mutex
std::filesystem::path deviceIdFolder;        // guarded by mutex: where deviceId was read
std::string deviceId;                        // guarded by mutex

bool IsDeviceId(std::string_view text) {
  if (text.size() != 32) {
    return false;
  }
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) {
      return false;
    }
  }
  return true;
}

std::string NewDeviceId() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    }
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id.push_back(kHex[b >> 4]);
    id.push_back(kHex[b & 15]);
  }
  return id;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Unknown:
      return "Unknown";
    case SystemLanguage::English:
      return "English";
    case SystemLanguage::Chinese:
      return "Chinese";
    case SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
      return "ChineseTraditional";
    case SystemLanguage::Arabic:
      return "Arabic";
    case SystemLanguage::French:
      return "French";
    case SystemLanguage::German:
      return "German";
    case SystemLanguage::Indonesian:
      return "Indonesian";
    case SystemLanguage::Japanese:
      return "Japanese";
    case SystemLanguage::Korean:
      return "Korean";
    case SystemLanguage::Portuguese:
      return "Portuguese";
    case SystemLanguage::Spanish:
      return "Spanish";
    case SystemLanguage::Thai:
      return "Thai";
    case SystemLanguage::Vietnamese:
      return "Vietnamese";
  }
  return "Unknown";
}

std::string Device::AppVersion() {
  std::lock_guard lock(mutex);
  return appVersion;
}
void Device::SetAppVersion(std::string version) {
  std::lock_guard lock(mutex);
  appVersion = std::move(version);
}
std::string Device::BundleId() {
  std::lock_guard lock(mutex);
  return bundleId;
}
void Device::SetBundleId(std::string id) {
  std::lock_guard lock(mutex);
  bundleId = std::move(id);
}

SystemLanguage Device::GetSystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') {
      return LanguageFromLocale(value);
    }
  }
  return SystemLanguage::English;
}

SystemLanguage Device::LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  const size_t split = base.find_first_of("_-");
  std::string language(base.substr(0, split));
  std::string territory(split == std::string_view::npos ? "" : base.substr(split + 1));
  for (char& c : language) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (char& c : territory) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (language.empty() || language == "c" || language == "posix" || language == "en") {
    return SystemLanguage::English;
  }
  if (language == "zh") {
    if (territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT") {
      return SystemLanguage::ChineseTraditional;
    }
    if (territory == "CN" || territory == "SG" || territory == "HANS") {
      return SystemLanguage::ChineseSimplified;
    }
    return SystemLanguage::Chinese;
  }
  static const struct {
    const char* code;
    SystemLanguage language;
  } kLanguages[] = {
      {"ar", SystemLanguage::Arabic},     {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},     {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian}, {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese},
      {"es", SystemLanguage::Spanish},    {"th", SystemLanguage::Thai},
      {"vi", SystemLanguage::Vietnamese},
  };
  for (const auto& entry : kLanguages) {
    if (language == entry.code) {
      return entry.language;
    }
  }
  return SystemLanguage::Unknown;
}

std::string Device::DeviceId() {
  const std::filesystem::path folder = Files::PersistentDataPath();
  std::lock_guard lock(mutex);
  if (!deviceId.empty() && deviceIdFolder == folder) {
    return deviceId;
  }
  const FileRoot root(folder);
  const auto stored = root.ReadAll(kDeviceIdFile, 64);
  if (stored.ok() && IsDeviceId(stored.value())) {
    deviceId = stored.value();
  } else {
    if (stored.ok()) {
      EngineLog::Warning("stored device id is malformed; a new one is made");
    }
    deviceId = NewDeviceId();
    const Status written = WriteFileAtomically(folder / kDeviceIdFile, deviceId, true, 0600);
    if (!written.ok()) {
      EngineLog::Warning("device id not stored: " + written.message());
    }
  }
  deviceIdFolder = folder;
  return deviceId;
}

}  // namespace platform
