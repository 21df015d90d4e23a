#pragma once

#include <string>

#include "sdk/zyl_color.h"

namespace sdk {

// Rich-text wrappers, brackets and translation shortcuts. A C++ text has no null: where a null
// text would give the empty text, so does the empty one.
class ZylString {
 public:
  static std::string Negative(const std::string& s);
  static bool IsNull(const std::string& s);
  static bool IsNullCsv(const std::string& s);
  static std::string RichTextWithSize(const std::string& s, int size);
  static std::string RichTextWithColor(const std::string& s, const Color& color);
  // "(s)" and "【s】", the empty text included: "()" and "【】".
  static std::string Brackets(const std::string& s);
  static std::string BracketsCN(const std::string& s);
  static std::string CheckAddBreak(const std::string& s);
  static std::string CheckAddBreakLine(const std::string& s);
  static std::string Translate(const std::string& key);
  static std::string TranslateInfo(const std::string& key);
  static std::string TranslateEnum(const std::string& s);
};

}  // namespace sdk
