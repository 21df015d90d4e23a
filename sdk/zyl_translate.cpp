#include "sdk/zyl_translate.h"

#include <chrono>
#include <ctime>

#include "sdk/host/sdk_host.h"
#include "sdk/host/sdk_log.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_string.h"

namespace sdk {
namespace {

using Table = std::map<std::string, ZylTranslate::Row>;

constexpr const char* kMissingTable = "翻译表不存在：";
constexpr const char* kDuplicateKey = "翻译数据异常，重复的KEY：";

struct Tables {
  Table translateStaticDic;
  Table translateDic;
  bool isInit = false;
  ZylTranslate::WordSink wordSink;
};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void Parse(Table& table, std::string_view text, const char* duplicateKey = kDuplicateKey) {
  const auto lines = Split(text, '\n');
  for (size_t i = 1; i < lines.size(); ++i) {
    ZylTranslate::Row row = Split(lines[i], ',');
    for (size_t cell = 1; cell < row.size(); ++cell) {
      if (cell != 2 && cell != 3) {
        ReplaceAll(row[cell], "，", ",");
      }
      ReplaceAll(row[cell], "【】", "\n");
    }
    const std::string key = row[0];
    if (!table.emplace(key, std::move(row)).second) {
      SdkLog::Error(duplicateKey + key);
    }
  }
}

// The local time as the loader's log lines show it.
std::string Now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

Tables& S() {
  static Tables tables = [] {
    Tables created;
    for (const char* name : {"CSV/translate_sdk", "CSV/translate_util"}) {
      if (auto text = SdkHost::Resources().ReadText(name)) {
        Parse(created.translateStaticDic, *text);
      } else {
        SdkLog::Error(std::string(kMissingTable) + name);
      }
    }
    return created;
  }();
  return tables;
}

}  // namespace

int ZylTranslate::Index(LanguageType lan) {
  switch (lan) {
    case LanguageType::Zh_Hans:
      return 2;
    case LanguageType::Zh_Hant:
      return 3;
    case LanguageType::Th:
      return 5;
    case LanguageType::Id:
      return 4;
    default:
      return 1;
  }
}

std::string ZylTranslate::Translate(const std::string& key, LanguageType lan) {
  if (lan == LanguageType::Key) {
    lan = ZylConfig::Language();
  }
  const size_t column = static_cast<size_t>(Index(lan));
  Tables& tables = S();
  const Table* table = nullptr;
  if (tables.translateDic.contains(key)) {
    table = &tables.translateDic;
  } else if (tables.translateStaticDic.contains(key)) {
    table = &tables.translateStaticDic;
  }
  if (table == nullptr) {
    if (key.rfind("TODO", 0) == 0) {
      return key.substr(4);
    }
    SdkLog::Error("翻译失败Key：" + key);
    return key;
  }
  const Row& row = table->at(key);
  if (column < row.size() && !ZylString::IsNullCsv(row[column])) {
    return row[column];
  }
  if (row.size() > 1) {
    SdkLog::Log("翻译本地化失败Key：" + key + "\n语言：" + ZylEnum::Name(lan));
    return row[1];
  }
  SdkLog::Error("没有英语：" + key);
  return key;
}

std::string ZylTranslate::Format(std::string text, const std::vector<std::string>& args) {
  // One pass, so an argument that itself holds "{1}" stays as it is.
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) {
      break;
    }
    const std::string inside = text.substr(open + 1, close - open - 1);
    const bool isIndex = !inside.empty() && inside.size() < 4 &&
                         inside.find_first_not_of("0123456789") == std::string::npos;
    const size_t index = isIndex ? std::stoul(inside) : args.size();
    out.append(text, at, open - at);
    if (index < args.size()) {
      out += args[index];
      at = close + 1;
    } else {
      out += '{';
      at = open + 1;
    }
  }
  out.append(text, at, std::string::npos);
  return out;
}

std::string ZylTranslate::TranslateArgs(const std::string& key,
                                        const std::vector<std::string>& args) {
  return Format(Translate(key, LanguageType::Key), args);
}

bool ZylTranslate::HasTranslate(const std::string& key) {
  return S().translateDic.contains(key) || S().translateStaticDic.contains(key);
}

void ZylTranslate::InitZylTranslate(std::string_view text, bool isStatic) {
  Parse(isStatic ? S().translateStaticDic : S().translateDic, text);
}

void ZylTranslate::ClearTranslate(bool isStatic) {
  (isStatic ? S().translateStaticDic : S().translateDic).clear();
}

bool ZylTranslate::IsInit() {
  return S().isInit;
}

void ZylTranslate::SetSensitiveWordSink(WordSink sink) {
  S().wordSink = std::move(sink);
}

platform::Task ZylTranslate::InitZylTranslate(std::vector<std::string> names,
                                              std::function<void()> callback) {
  if (S().isInit) {
    if (callback) {
      callback();
    }
    SdkLog::Log("CSV翻译数据已读取");
    co_return;
  }
  SdkLog::Log("开始CSV翻译数据读取" + Now());
  for (const std::string& name : names) {
    const std::string path = "CSV/translate_" + name;
    if (auto text = SdkHost::Resources().ReadText(path)) {
      Parse(S().translateDic, *text, "翻译数据异常:");
    } else {
      SdkLog::Error(kMissingTable + path);
    }
    // One table a frame, so a long list does not hold up a single frame.
    co_await platform::NextFrame();
  }
  if (auto words = SdkHost::Resources().ReadText("CSV/words")) {
    std::vector<std::string> lines = Split(*words, '\n');
    if (S().wordSink) {
      S().wordSink(lines);
    } else {
      SdkLog::Error("no sensitive-word filter takes the " + std::to_string(lines.size()) +
                    " lines of CSV/words");
    }
  } else {
    SdkLog::Error("missing resource CSV/words");
  }
  SdkLog::Log("完成CSV翻译数据读取" + Now());
  S().isInit = true;
  if (callback) {
    callback();
  }
}

}  // namespace sdk
