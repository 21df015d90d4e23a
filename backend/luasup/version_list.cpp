#include "backend/luasup/version_list.h"

#include <charconv>

namespace backend {
namespace {

// A list longer than this is refused rather than scanned.
constexpr size_t kMaxLines = 10000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

size_t CountDigits(std::string_view text, size_t from) {
  size_t end = from;
  while (end < text.size() && IsDigit(text[end])) {
    ++end;
  }
  return end - from;
}

template <typename T>
bool ParseInteger(std::string_view text, T& value) {
  text = Trim(text);
  if (text.empty() || text.front() == '+') {
    return false;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseBool(std::string_view text, bool& value) {
  text = Trim(text);
  auto equalsIgnoringCase = [text](std::string_view word) {
    if (text.size() != word.size()) {
      return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
      if (c != word[i]) {
        return false;
      }
    }
    return true;
  };
  if (equalsIgnoringCase("true")) {
    value = true;
    return true;
  }
  if (equalsIgnoringCase("false")) {
    value = false;
    return true;
  }
  return false;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

DecimalVersion::DecimalVersion(std::string whole, std::string fraction)
    : whole_(std::move(whole)), fraction_(std::move(fraction)) {
  while (whole_.size() > 1 && whole_.front() == '0') {
    whole_.erase(0, 1);
  }
  if (whole_.empty()) {
    whole_ = "0";
  }
  while (!fraction_.empty() && fraction_.back() == '0') {
    fraction_.pop_back();
  }
  text_ = fraction_.empty() ? whole_ : whole_ + "." + fraction_;
}

std::optional<DecimalVersion> DecimalVersion::Parse(std::string_view text) {
  text = Trim(text);
  size_t whole = CountDigits(text, 0);
  if (whole == 0) {
    return std::nullopt;
  }
  if (whole == text.size()) {
    return DecimalVersion(std::string(text), {});
  }
  size_t fraction = CountDigits(text, whole + 1);
  if (text[whole] != '.' || fraction == 0 || whole + 1 + fraction != text.size()) {
    return std::nullopt;
  }
  return DecimalVersion(std::string(text.substr(0, whole)),
                        std::string(text.substr(whole + 1, fraction)));
}

DecimalVersion DecimalVersion::ParsePrefix(std::string_view text) {
  size_t whole = CountDigits(text, 0);
  if (whole == 0) {
    return DecimalVersion("0", {});
  }
  size_t fraction = whole < text.size() && text[whole] == '.' ? CountDigits(text, whole + 1) : 0;
  return DecimalVersion(
      std::string(text.substr(0, whole)),
      fraction == 0 ? std::string() : std::string(text.substr(whole + 1, fraction)));
}

int DecimalVersion::Compare(const DecimalVersion& a, const DecimalVersion& b) {
  if (a.whole_.size() != b.whole_.size()) {
    return a.whole_.size() < b.whole_.size() ? -1 : 1;
  }
  if (int order = a.whole_.compare(b.whole_); order != 0) {
    return order < 0 ? -1 : 1;
  }
  // Without trailing zeros, digit-wise order of the fractions is numeric order.
  int order = a.fraction_.compare(b.fraction_);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

platform::Result<std::vector<UpdateItem>> ParseVersionList(std::string_view text) {
  std::vector<UpdateItem> items;
  size_t lineNumber = 0;
  for (std::string_view line : Split(text, '\n')) {
    ++lineNumber;
    if (Trim(line).empty()) {
      continue;
    }
    if (items.size() == kMaxLines) {
      return platform::Result<std::vector<UpdateItem>>::Error("version list has more than " +
                                                              std::to_string(kMaxLines) + " lines");
    }
    auto bad = [lineNumber](const std::string& why) {
      return platform::Result<std::vector<UpdateItem>>::Error(
          "version list line " + std::to_string(lineNumber) + ": " + why);
    };
    std::vector<std::string_view> fields = Split(line, ',');
    if (fields.size() < 4) {
      return bad("fewer than four fields");
    }
    UpdateItem item;
    if (!ParseInteger(fields[0], item.LuaVersion)) {
      return bad("script version is not an unsigned 32-bit number");
    }
    if (!DecimalVersion::Parse(fields[1])) {
      return bad("client version is not a decimal number");
    }
    item.ClientVersion = std::string(Trim(fields[1]));
    if (!ParseInteger(fields[2], item.ReleaseTime)) {
      return bad("release time is not a 64-bit number");
    }
    if (!ParseBool(fields[3], item.ForceClientUpdate)) {
      return bad("force flag is neither true nor false");
    }
    items.push_back(std::move(item));
  }
  return items;
}

VersionChoice SelectVersion(const std::vector<UpdateItem>& items, const DecimalVersion& appVersion,
                            uint32_t localVersion) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    std::optional<DecimalVersion> needs = DecimalVersion::Parse(it->ClientVersion);
    if (!needs) {
      return {};
    }
    if (DecimalVersion::Compare(*needs, appVersion) > 0) {
      if (it->ForceClientUpdate) {
        return {VersionChoice::Kind::Forced, *it, false};
      }
      continue;
    }
    return {VersionChoice::Kind::Chosen, *it, it->LuaVersion > localVersion};
  }
  return {};
}

}  // namespace backend
