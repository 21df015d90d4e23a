#include "sdk/host/log_mask.h"

#include <regex>
#include <string>
#include <vector>

namespace sdk {
namespace {

// Keys whose values are secret wherever they appear.
constexpr const char* kSecretKeys =
    "token|Authorization|password|newPassword|verify_code|idToken|fbToken|ID|realName|account|"
    "mobile|email";

const std::regex& QueryPattern() {
  // "code" in a query is always a verification or authorisation code.
  static const std::regex pattern(std::string("([?&;](?:") + kSecretKeys + "|code)=)[^&;#\\s\"]*");
  return pattern;
}

const std::regex& JsonStringPattern() {
  // A string-valued "code" is a sign-in authorisation code; numeric ones are result codes.
  static const std::regex pattern(std::string("(\"(?:") + kSecretKeys +
                                  "|code)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"");
  return pattern;
}

const std::regex& JsonNumberPattern() {
  static const std::regex pattern(std::string("(\"(?:") + kSecretKeys +
                                  ")\"\\s*:\\s*)-?[0-9][0-9.eE+-]*");
  return pattern;
}

// Whether the text holds any of the words the patterns start from; most lines hold none, and
// they skip the patterns.
bool MayHoldSecrets(std::string_view text) {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list{"code"};
    std::string_view keys = kSecretKeys;
    while (!keys.empty()) {
      const size_t bar = keys.find('|');
      list.emplace_back(keys.substr(0, bar));
      keys = bar == std::string_view::npos ? std::string_view() : keys.substr(bar + 1);
    }
    return list;
  }();
  for (const std::string& word : words) {
    if (text.find(word) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

const std::regex& JsonCodeNumberPattern() {
  // A reply's result code is the first key of its envelope; a numeric "code" after another key
  // is a verification code of a request body.
  static const std::regex pattern(R"((,\s*"code"\s*:\s*)-?[0-9][0-9.eE+-]*)");
  return pattern;
}

}  // namespace

std::string MaskForLog(std::string_view text) {
  if (!MayHoldSecrets(text)) {
    return std::string(text);
  }
  std::string out(text);
  out = std::regex_replace(out, QueryPattern(), "$1***");
  out = std::regex_replace(out, JsonStringPattern(), "$1\"***\"");
  out = std::regex_replace(out, JsonNumberPattern(), "$1***");
  out = std::regex_replace(out, JsonCodeNumberPattern(), "$1***");
  return out;
}

}  // namespace sdk
