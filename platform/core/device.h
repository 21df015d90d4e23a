#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The system's language as the host reports it.
enum class SystemLanguage {
  Unknown,
  English,
  Chinese,  // Chinese without a script or region
  ChineseSimplified,
  ChineseTraditional,
  Arabic,
  French,
  German,
  Indonesian,
  Japanese,
  Korean,
  Portuguese,
  Spanish,
  Thai,
  Vietnamese,
};

std::string_view SystemLanguageName(SystemLanguage language);

// The app and the device it runs on. Any thread.
class Device {
 public:
  static constexpr std::string_view kDeviceIdFile = "device-id";

  // The app's version text (the project's version unless set) and bundle identifier
  // ("com.sorrelgrove.farm" unless set).
  static std::string AppVersion();
  static void SetAppVersion(std::string version);
  static std::string BundleId();
  static void SetBundleId(std::string bundleId);

  // This host answers as an Android device, so the Android branches of the callers run.
  static std::string_view Platform() { return "Android"; }

  // From the locale of the environment: LC_ALL, else LC_MESSAGES, else LANG; "C", "POSIX" or
  // none is English.
  static SystemLanguage GetSystemLanguage();
  // A locale such as "zh_TW.UTF-8" or "pt_BR" read as a language.
  static SystemLanguage LanguageFromLocale(std::string_view locale);

  // This installation's device identifier: 32 lowercase hexadecimal digits, random, made on
  // first use and kept in kDeviceIdFile in the persistent data folder (mode 0600). A stored
  // file that is not such an identifier is replaced by a new one.
  static std::string DeviceId();
};

}  // namespace platform
