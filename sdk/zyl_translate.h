#pragma once

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/task.h"
#include "sdk/zyl_enum.h"

namespace sdk {

// The one way a visible text is produced: a key looked up in the language in force, optionally
// with "{0}", "{1}"... replaced by arguments. The SDK's tables ("CSV/translate_sdk" and
// "CSV/translate_util") load on first use; the game adds its own, which win over the SDK's.
// Main thread only.
//
// Table format: UTF-8 text, lines split at line feeds only, the first line a header; cells split
// at "," with no quoting; cell 0 the key, then English, simplified Chinese, traditional Chinese,
// Indonesian, Thai. In text cells "【】" becomes a line feed, and "，" becomes "," except in
// the two Chinese columns. An empty cell, or one holding only a carriage return, is missing.
class ZylTranslate {
 public:
  using LanguageType = ZylEnum::LanguageType;
  using Row = std::vector<std::string>;

  static std::string Translate(const std::string& key, LanguageType lan = LanguageType::Key);

  template <typename... Args>
  requires(sizeof...(Args) > 0) static std::string
      Translate(const std::string& key, const Args&... args) {
    return TranslateArgs(key, {ToText(args)...});
  }
  static std::string TranslateArgs(const std::string& key, const std::vector<std::string>& args);

  static bool HasTranslate(const std::string& key);
  // Parses one table file into the SDK table (isStatic) or the game table, adding to it.
  static void InitZylTranslate(std::string_view text, bool isStatic);
  static void ClearTranslate(bool isStatic);
  static int Index(LanguageType lan);

  // The asynchronous loader, a task for a scheduler to run: the tables "CSV/translate_" + name
  // into the game table, one a frame, then the lines of "CSV/words" to the sensitive-word sink;
  // then IsInit() holds and the callback runs. Once IsInit() holds, the callback runs at once.
  // A missing table is logged as an error and the rest still loads.
  static platform::Task InitZylTranslate(std::vector<std::string> names,
                                         std::function<void()> callback);
  static bool IsInit();
  // Where the loader's word list goes: the text filter installs itself here. Without a sink the
  // words are dropped with an error in the log.
  using WordSink = std::function<void(const std::vector<std::string>& words)>;
  static void SetSensitiveWordSink(WordSink sink);

  // Replaces "{i}" by args[i] for every i.
  static std::string Format(std::string text, const std::vector<std::string>& args);

  template <typename T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string>) {
      return std::string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(value);
    } else {
      std::ostringstream out;
      out << value;
      return out.str();
    }
  }
};

}  // namespace sdk
