#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The SDK's three enumerations. Their value names travel in headers, URLs, JSON keys and
// translation keys, so the names are part of the wire formats.
class ZylEnum {
 public:
  enum class LanguageType : int32_t {
    Key = 0,  // the current language, wherever a language is an argument
    En = 1,
    Zh_Hans = 2,
    Zh_Hant = 3,
    Ko = 4,
    Ja = 5,
    Th = 6,
    Vi = 7,
    Id = 8,
    Fr = 9,
    Es = 10,
    Pt = 11,
    De = 12,
    Ar = 13,
    All = 14,
  };

  enum class ChannelType : int32_t {
    Unknown = 0,
    IOS = 1,
    Android = 2,
    Android_Google = 3,
    Android_TapTap = 4,
    Android_HYKB = 5,
    Android_4399 = 6,
    Android_Installr = 7,
    Android_MMY = 8,
  };

  enum class ServerType : int32_t {
    None = 0,
    Dev = 1,
    Test = 2,
    CnReview = 3,
    Review = 4,
    FormalGlobal = 5,
    FormalCn = 6,
    All = 7,
  };

  // Value names; a number without a name gives its decimal digits.
  static std::string Name(LanguageType value);
  static std::string Name(ChannelType value);
  static std::string Name(ServerType value);

  // Exact value names only.
  static std::optional<LanguageType> ParseLanguage(std::string_view name);
  static std::optional<ChannelType> ParseChannel(std::string_view name);
  static std::optional<ServerType> ParseServer(std::string_view name);

  // The display name of a language; Key and All log "未处理：" and give the value name.
  static std::string LanguageString(LanguageType value);
  // The value name, except that Zh_Hant gives "Zh_Hans".
  static std::string ToTranslateString(LanguageType value);
  static bool IsRateSupport(ChannelType value, bool isTestFlight);
  static bool IsTapTap(ChannelType value);
  static bool IsFormal(ServerType value);
};

}  // namespace sdk
