#include "sdk/host/log_mask.h"

#include <regex>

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

const std::regex& JsonCodeNumberPattern() {
  // A reply's result code is the first key of its envelope; a numeric "code" after another key
  // is a verification code of a request body.
  static const std::regex pattern(R"((,\s*"code"\s*:\s*)-?[0-9][0-9.eE+-]*)");
  return pattern;
}

}  // namespace

std::string MaskForLog(std::string_view text) {
  std::string out(text);
  out = std::regex_replace(out, QueryPattern(), "$1***");
  out = std::regex_replace(out, JsonStringPattern(), "$1\"***\"");
  out = std::regex_replace(out, JsonNumberPattern(), "$1***");
  out = std::regex_replace(out, JsonCodeNumberPattern(), "$1***");
  return out;
}

}  // namespace sdk
