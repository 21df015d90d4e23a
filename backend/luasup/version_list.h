#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace backend {

// A version number read as an exact decimal ("1.3" is 1.3, "1.10" equals "1.1"), so that no
// binary rounding moves it across a release's bound. Only digits with at most one point.
class DecimalVersion {
 public:
  // The whole text must be digits[.digits]; white space around it is ignored.
  static std::optional<DecimalVersion> Parse(std::string_view text);
  // The leading digits[.digits] of an app version text such as "0.1.0"; 0 when there are none.
  static DecimalVersion ParsePrefix(std::string_view text);

  // -1, 0 or 1.
  static int Compare(const DecimalVersion& a, const DecimalVersion& b);
  const std::string& Text() const { return text_; }

 private:
  DecimalVersion(std::string whole, std::string fraction);
  std::string whole_;     // without leading zeros
  std::string fraction_;  // without trailing zeros
  std::string text_;
};

// One line of the released-versions list.
struct UpdateItem {
  uint32_t LuaVersion = 0;
  std::string ClientVersion;  // the lowest app version the scripts need, as listed
  int64_t ReleaseTime = 0;
  bool ForceClientUpdate = false;
};

// Reads the list: lines separated by line feeds, empty lines skipped, each with at least four
// comma-separated fields (further ones ignored). One bad line rejects the whole list.
platform::Result<std::vector<UpdateItem>> ParseVersionList(std::string_view text);

// What the scan of a list chose for an app version and the installed scripts.
struct VersionChoice {
  enum class Kind { None, Chosen, Forced };
  Kind kind = Kind::None;
  UpdateItem item;
  bool newer = false;  // the chosen line's scripts are newer than the installed ones
};

// Scans from the last line to the first: a line that needs a newer app is chosen as forced when
// it says so and skipped otherwise; the first line that fits the app is chosen.
VersionChoice SelectVersion(const std::vector<UpdateItem>& items, const DecimalVersion& appVersion,
                            uint32_t localVersion);

}  // namespace backend
