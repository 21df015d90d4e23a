#include "sdk/zyl_string.h"

#include "sdk/zyl_translate.h"

namespace sdk {

std::string ZylString::Negative(const std::string& s) {
  return "-" + s;
}
bool ZylString::IsNull(const std::string& s) {
  return s.empty();
}
bool ZylString::IsNullCsv(const std::string& s) {
  return s.empty() || s == "\r";
}

std::string ZylString::RichTextWithSize(const std::string& s, int size) {
  return "<size=" + std::to_string(size) + ">" + s + "</size>";
}

std::string ZylString::RichTextWithColor(const std::string& s, const Color& color) {
  return "<color=" + ZylColor::ToHex16(color) + ">" + s + "</color>";
}

std::string ZylString::Brackets(const std::string& s) {
  return "(" + s + ")";
}

std::string ZylString::BracketsCN(const std::string& s) {
  return "【" + s + "】";
}

std::string ZylString::CheckAddBreak(const std::string& s) {
  return s.empty() ? s : s + "\n";
}

std::string ZylString::CheckAddBreakLine(const std::string& s) {
  if (s.empty()) {
    return s;
  }
  const std::string line(30, '-');
  return s + "\n" +
         RichTextWithSize(RichTextWithColor(line, ZylColor::ColorWithRGBA(80, 80, 80, 80)), 30) +
         "\n";
}

std::string ZylString::Translate(const std::string& key) {
  return ZylTranslate::Translate(key);
}

std::string ZylString::TranslateInfo(const std::string& key) {
  return ZylTranslate::Translate(key + "_Info");
}

std::string ZylString::TranslateEnum(const std::string& s) {
  if (s.find(", ") == std::string::npos) {
    return ZylTranslate::Translate(s);
  }
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t end = s.find(", ", start);
    if (!out.empty()) {
      out += "/";
    }
    out += ZylTranslate::Translate(s.substr(start, end - start));
    if (end == std::string::npos) {
      return out;
    }
    start = end + 2;
  }
}

}  // namespace sdk
