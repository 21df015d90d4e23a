#pragma once

#include <functional>
#include <string>

#include "sdk/zyl_enum.h"

namespace sdk {

// The build configuration: channel and debug flag, language, region, review flags, device id and
// module names. Set up on first use (any operation) from the host bridge and the preference
// store; Init runs that set-up again (a test, or a host installed later). Main thread only.
class ZylConfig {
 public:
  using LanguageType = ZylEnum::LanguageType;
  using ChannelType = ZylEnum::ChannelType;

  static void Init();

  static bool IsReview();
  static bool IsReviewRequest();
  static bool IsTestFlight();
  static bool IsDebug();
  static bool IsReviewCN();
  static void SetIsReview(bool re);

  static LanguageType LanguageSystem();
  static LanguageType Language();
  static ChannelType Channel();
  static std::string UDID();
  static void SetLanguage(LanguageType lan, bool set);

  static bool IsGooglePlay();
  static bool IsAppStore();
  static bool IsChinese();
  static void SetReviewCN();

  static std::string AndroidChannelName();
  static std::string GetUDID();
  static void InitUDID();

  static std::string UpdateURL();
  static std::string RateURL();

  static const std::string& ModuleName();
  static const std::string& ModuleNameShort();
  static const std::string& GoogleID_Server();
  static std::string AppVersion();
  static std::string BundleIdentifier();
  static const std::string& LanguageKey();

  // Whether the player has agreed to the privacy terms; the login state installs it. Until then
  // the device id is withheld (32 "0").
  static void SetPrivacyAgreedProvider(std::function<bool()> provider);
};

}  // namespace sdk
