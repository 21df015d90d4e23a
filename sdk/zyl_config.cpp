#include "sdk/zyl_config.h"

#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_global.h"
#include "sdk/zyl_server.h"

namespace sdk {
namespace {

struct State {
  bool isReview = false;
  bool isReviewRequest = false;
  bool isTestFlight = false;
  ZylEnum::LanguageType languageSystem = ZylEnum::LanguageType::En;
  ZylEnum::LanguageType language = ZylEnum::LanguageType::En;
  std::string languageKey = "kLanguage";
  ZylEnum::ChannelType channel = ZylEnum::ChannelType::Unknown;
  bool isDebug = false;
  bool isChinese = false;
  bool isReviewCN = false;
  std::string udid;
  std::string ModuleName = "sorrelgrove";
  std::string ModuleNameShort = "sg";
  // Store and sign-in ids of the maker: no stores here, so they stay empty placeholders apart
  // from the two the start-up check asks for.
  std::string AppID_IOS = "0";
  std::string AppID_WX = "wx-standin";
  std::string GoogleID_Server = "google-standin-server";
};

bool initialised = false;
std::function<bool()> privacyAgreed;

State& Raw() {
  static State state;
  return state;
}

void SetUp();

State& S() {
  if (!initialised) {
    initialised = true;
    SetUp();
  }
  return Raw();
}

ZylEnum::LanguageType FromSystemLanguage(const std::string& name) {
  using L = ZylEnum::LanguageType;
  if (name == "Chinese" || name == "ChineseSimplified")
    return L::Zh_Hans;
  if (name == "ChineseTraditional")
    return L::Zh_Hant;
  if (name == "Arabic")
    return L::Ar;
  if (name == "French")
    return L::Fr;
  if (name == "German")
    return L::De;
  if (name == "Indonesian")
    return L::Id;
  if (name == "Japanese")
    return L::Ja;
  if (name == "Korean")
    return L::Ko;
  if (name == "Portuguese")
    return L::Pt;
  if (name == "Spanish")
    return L::Es;
  if (name == "Thai")
    return L::Th;
  if (name == "Vietnamese")
    return L::Vi;
  return L::En;
}

void InitLanguage(State& s) {
  const std::string system = SdkHost::Bridge().SystemLanguage();
  const auto fromSystem = FromSystemLanguage(system);
  s.languageSystem = (fromSystem == ZylEnum::LanguageType::Zh_Hans || s.isReviewCN)
                         ? ZylEnum::LanguageType::Zh_Hans
                         : fromSystem;
  s.language = s.languageSystem;
  if (auto stored = SdkHost::Preferences().GetInt(s.languageKey)) {
    s.language = static_cast<ZylEnum::LanguageType>(*stored);
  }
  SdkLog::Log("当前系统语言:" + ZylEnum::Name(s.languageSystem));
  SdkLog::Log("当前使用语言:" + ZylEnum::Name(s.language));
}

void InitChannel(State& s) {
  const HostPlatform platform = SdkHost::Bridge().Platform();
  if (platform == HostPlatform::IPhone) {
    s.channel = ZylEnum::ChannelType::IOS;
  } else if (platform == HostPlatform::Android) {
    s.isTestFlight = false;
    std::string name = ZylConfig::AndroidChannelName();
    s.isDebug = name.rfind("Debug", 0) == 0;
    if (s.isDebug) {
      name = name.substr(5);
    }
    if (auto parsed = ZylEnum::ParseChannel(name)) {
      s.channel = *parsed;
    } else {
      SdkLog::Error("渠道类型解析失败" + name);
    }
  }
  if (s.channel == ZylEnum::ChannelType::Android_Installr) {
    s.languageSystem = ZylEnum::LanguageType::En;
    s.language = ZylEnum::LanguageType::En;
  }
  SdkLog::Log("当前渠道为：" + ZylEnum::Name(s.channel));
}

void InitIsChinese(State& s) {
  if (SdkHost::Bridge().Platform() == HostPlatform::Android) {
    s.isChinese = !ZylConfig::IsGooglePlay();
  } else if (s.languageSystem == ZylEnum::LanguageType::Zh_Hans) {
    s.isChinese = true;
  }
  SdkLog::Log(s.isChinese ? "当前为中国区" : "当前为国际区");
}

void SetUp() {
  State& s = Raw();
  s = State{};
  ZylConfig::InitUDID();
  InitLanguage(s);
  InitChannel(s);
  InitIsChinese(s);
  const std::pair<const char*, const std::string*> required[] = {
      {"ModuleName", &s.ModuleName},
      {"ModuleNameShort", &s.ModuleNameShort},
      {"AppID_IOS", &s.AppID_IOS},
      {"AppID_WX", &s.AppID_WX}};
  for (const auto& [name, value] : required) {
    if (value->empty()) {
      SdkLog::Error(std::string(name) + "未设置");
    }
  }
}

}  // namespace

void ZylConfig::Init() {
  initialised = true;
  SetUp();
}

bool ZylConfig::IsReview() {
  return S().isReview;
}
bool ZylConfig::IsReviewRequest() {
  return S().isReviewRequest;
}
bool ZylConfig::IsTestFlight() {
  return S().isTestFlight;
}
bool ZylConfig::IsDebug() {
  return S().isDebug;
}
bool ZylConfig::IsReviewCN() {
  return S().isReviewCN;
}

void ZylConfig::SetIsReview(bool re) {
  S().isReview = re;
  S().isReviewRequest = true;
}

ZylEnum::LanguageType ZylConfig::LanguageSystem() {
  return S().languageSystem;
}
ZylEnum::LanguageType ZylConfig::Language() {
  return S().language;
}
ZylEnum::ChannelType ZylConfig::Channel() {
  return S().channel;
}
std::string ZylConfig::UDID() {
  return S().udid;
}

void ZylConfig::SetLanguage(LanguageType lan, bool set) {
  State& s = S();
  if (lan != LanguageType::Key) {
    s.language = lan;
    if (set) {
      SdkHost::Preferences().SetInt(s.languageKey, static_cast<int32_t>(lan));
    }
  } else {
    s.language = s.languageSystem;
    if (set) {
      SdkHost::Preferences().DeleteKey(s.languageKey);
    }
  }
  SdkLog::Log("当前使用语言:" + ZylEnum::Name(s.language));
}

bool ZylConfig::IsGooglePlay() {
  const auto channel = Raw().channel;
  return channel == ChannelType::Android_Google || channel == ChannelType::Android_Installr;
}

bool ZylConfig::IsAppStore() {
  return S().channel == ChannelType::IOS;
}
bool ZylConfig::IsChinese() {
  return S().isChinese || S().isReviewCN;
}

void ZylConfig::SetReviewCN() {
  S().isReviewCN = true;
  S().languageSystem = LanguageType::Zh_Hans;
}

std::string ZylConfig::AndroidChannelName() {
  std::string name = ZylGlobal::GetChannel();
  return name.empty() ? "Android_Google" : name;
}

std::string ZylConfig::GetUDID() {
  const bool agreed = privacyAgreed && privacyAgreed();
  std::string id = agreed ? SdkHost::Bridge().DeviceUniqueIdentifier() : std::string();
  if (id.size() < 32) {
    id.append(32 - id.size(), '0');
  }
  return id.substr(0, 32);
}

void ZylConfig::InitUDID() {
  Raw().udid = GetUDID();
}

std::string ZylConfig::UpdateURL() {
  const std::string bundle = BundleIdentifier();
  if (S().channel == ChannelType::IOS && !S().isTestFlight) {
    return "itms-apps://itunes.apple.com/app/id" + S().AppID_IOS;
  }
  if (S().channel == ChannelType::Android_Google) {
    return "https://play.google.com/store/apps/details?id=" + bundle + "&rdid=" + bundle;
  }
  return SdkSettings::Current().webHost + "update/" + bundle +
         ".html?channel=" + ZylEnum::Name(S().channel) +
         "&st=" + ZylEnum::Name(ZylServer::GetServerType());
}

std::string ZylConfig::RateURL() {
  return SdkSettings::Current().webHost + "rate/" + BundleIdentifier() +
         ".html?channel=" + ZylEnum::Name(S().channel);
}

const std::string& ZylConfig::ModuleName() {
  return S().ModuleName;
}
const std::string& ZylConfig::ModuleNameShort() {
  return S().ModuleNameShort;
}
const std::string& ZylConfig::GoogleID_Server() {
  return S().GoogleID_Server;
}
std::string ZylConfig::AppVersion() {
  return SdkHost::Bridge().AppVersion();
}
std::string ZylConfig::BundleIdentifier() {
  return SdkHost::Bridge().BundleIdentifier();
}
const std::string& ZylConfig::LanguageKey() {
  return S().languageKey;
}

void ZylConfig::SetPrivacyAgreedProvider(std::function<bool()> provider) {
  privacyAgreed = std::move(provider);
}

}  // namespace sdk
