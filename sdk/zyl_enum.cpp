#include "sdk/zyl_enum.h"

#include <array>

#include "sdk/host/sdk_log.h"

namespace sdk {
namespace {

constexpr std::array<const char*, 15> kLanguageNames = {"Key", "En", "Zh_Hans", "Zh_Hant", "Ko",
                                                        "Ja",  "Th", "Vi",      "Id",      "Fr",
                                                        "Es",  "Pt", "De",      "Ar",      "All"};
constexpr std::array<const char*, 9> kChannelNames = {
    "Unknown",      "IOS",          "Android",          "Android_Google", "Android_TapTap",
    "Android_HYKB", "Android_4399", "Android_Installr", "Android_MMY"};
constexpr std::array<const char*, 8> kServerNames = {
    "None", "Dev", "Test", "CnReview", "Review", "FormalGlobal", "FormalCn", "All"};

template <typename E, size_t N>
std::string NameOf(E value, const std::array<const char*, N>& names) {
  const auto index = static_cast<int32_t>(value);
  if (index >= 0 && static_cast<size_t>(index) < N) {
    return names[static_cast<size_t>(index)];
  }
  return std::to_string(index);
}

template <typename E, size_t N>
std::optional<E> Parse(std::string_view name, const std::array<const char*, N>& names) {
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) {
      return static_cast<E>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ZylEnum::Name(LanguageType value) {
  return NameOf(value, kLanguageNames);
}
std::string ZylEnum::Name(ChannelType value) {
  return NameOf(value, kChannelNames);
}
std::string ZylEnum::Name(ServerType value) {
  return NameOf(value, kServerNames);
}

std::optional<ZylEnum::LanguageType> ZylEnum::ParseLanguage(std::string_view name) {
  return Parse<LanguageType>(name, kLanguageNames);
}
std::optional<ZylEnum::ChannelType> ZylEnum::ParseChannel(std::string_view name) {
  return Parse<ChannelType>(name, kChannelNames);
}
std::optional<ZylEnum::ServerType> ZylEnum::ParseServer(std::string_view name) {
  return Parse<ServerType>(name, kServerNames);
}

std::string ZylEnum::LanguageString(LanguageType value) {
  switch (value) {
    case LanguageType::En:
      return "English";
    case LanguageType::Zh_Hans:
      return "简体中文";
    case LanguageType::Zh_Hant:
      return "繁體中文";
    case LanguageType::Ko:
      return "한국어";
    case LanguageType::Ja:
      return "日本語";
    case LanguageType::Th:
      return "ภาษาไทย";
    case LanguageType::Vi:
      return "tiếng-việt";
    case LanguageType::Id:
      return "bahasa Indonesia";
    case LanguageType::Fr:
      return "français";
    case LanguageType::Es:
      return "español";
    case LanguageType::Pt:
      return "português";
    case LanguageType::De:
      return "deutsche";
    case LanguageType::Ar:
      return "عربي";
    default:
      SdkLog::Log("未处理：" + Name(value));
      return Name(value);
  }
}

std::string ZylEnum::ToTranslateString(LanguageType value) {
  return value == LanguageType::Zh_Hant ? "Zh_Hans" : Name(value);
}

bool ZylEnum::IsRateSupport(ChannelType value, bool isTestFlight) {
  switch (value) {
    case ChannelType::Unknown:
    case ChannelType::Android_Google:
    case ChannelType::Android_TapTap:
      return true;
    case ChannelType::IOS:
      return !isTestFlight;
    default:
      return false;
  }
}

bool ZylEnum::IsTapTap(ChannelType value) {
  switch (value) {
    case ChannelType::Unknown:
    case ChannelType::IOS:
    case ChannelType::Android:
    case ChannelType::Android_TapTap:
      return true;
    case ChannelType::Android_Google:
    case ChannelType::Android_HYKB:
    case ChannelType::Android_4399:
      return false;
    default:
      SdkLog::Log("新的渠道：" + Name(value));
      return false;
  }
}

bool ZylEnum::IsFormal(ServerType value) {
  if (static_cast<int32_t>(value) > static_cast<int32_t>(ServerType::All)) {
    SdkLog::Log("新类型：" + Name(value));
    return false;
  }
  return value == ServerType::FormalGlobal || value == ServerType::FormalCn;
}

}  // namespace sdk
