/*
 * Turns a pushed mail into the game's record and answers what the mailbox needs: its texts, its
 * place in the order and whether it still wants attention. The constructor copies the message's
 * fields and parses the JSON content once. The texts of all languages are kept and one is picked
 * at each call, so a change of language needs no new parsing.
 */
#include "game/state/email_info.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "protocol/system.pb.h"
#include "sdk/zyl_config.h"

namespace game {
namespace {

using Json = nlohmann::json;

// An integer member by name; 0 when missing or not an integer, clamped to 32 bits.
int32_t IntMember(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) {
    return 0;
  }
  // Unsigned values are clamped as unsigned, since one above the int64_t range would turn negative
  // in the branch below. 4294967296 gives 2147483647.
  if (it->is_number_unsigned()) {
    return static_cast<int32_t>(
        std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<int32_t>::max()));
  }
  return static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(),
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Language name to text; members whose value is no text are skipped.
std::map<std::string, std::string> Texts(const Json& whole, const char* name) {
  std::map<std::string, std::string> texts;
  auto it = whole.find(name);
  if (it == whole.end() || !it->is_object()) {
    return texts;
  }
  for (const auto& [language, text] : it->items()) {
    if (text.is_string()) {
      texts.emplace(language, text.get<std::string>());
    }
  }
  return texts;
}

std::string TextFor(const std::map<std::string, std::string>& texts,
                    sdk::ZylEnum::LanguageType language) {
  using LanguageType = sdk::ZylEnum::LanguageType;
  // Both Chinese scripts look up the same key; without it the search goes on to "En".
  if (language == LanguageType::Zh_Hans || language == LanguageType::Zh_Hant) {
    if (auto it = texts.find("Zh_Hans"); it != texts.end()) {
      return it->second;
    }
  }
  if (auto it = texts.find("En"); it != texts.end()) {
    return it->second;
  }
  return {};
}

}  // namespace

void EmailData::Deserialize(const std::string& text) {
  // With exceptions switched off, bad text gives a discarded value, which is no object and so ends
  // at the next check.
  const Json whole = Json::parse(text, nullptr, false);
  if (!whole.is_object()) {
    return;
  }
  if (auto it = whole.find("objects"); it != whole.end() && it->is_array()) {
    objects.clear();
    for (const Json& element : *it) {
      // Skipped elements leave no gap, so a position in objects can differ from the position in
      // the JSON array.
      if (!element.is_object()) {
        continue;
      }
      // The values are matched to EmailObject by field order alone; reordering its fields would
      // swap them without a compile error.
      objects.push_back({IntMember(element, "type"), IntMember(element, "subtype"),
                         IntMember(element, "quality"), IntMember(element, "level"),
                         IntMember(element, "num")});
    }
  }
  title = Texts(whole, "title");
  content = Texts(whole, "content");
}

EmailInfo::EmailInfo(const protocol::Email& email)
    : id(email.id()),
      from(email.from()),
      time(email.send_timestamp()),
      drawn(email.drawn()),
      read(email.read()) {
  data.Deserialize(email.content());
}

std::string EmailInfo::Title() const {
  return Title(sdk::ZylConfig::Language());
}

std::string EmailInfo::Content() const {
  return Content(sdk::ZylConfig::Language());
}

std::string EmailInfo::Title(LanguageType language) const {
  return TextFor(data.title, language);
}

std::string EmailInfo::Content(LanguageType language) const {
  std::string text = TextFor(data.content, language);
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a backslash followed by n is replaced; a lone one at the end, or one before another
    // character, stays as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      shown.push_back('\n');
      ++i;
    } else {
      shown.push_back(text[i]);
    }
  }
  return shown;
}

bool EmailInfo::NeedsAttention() const {
  return !read || (!data.objects.empty() && !drawn);
}

int EmailInfo::Compare(const EmailInfo& a, const EmailInfo& b) {
  if (a.NeedsAttention() != b.NeedsAttention()) {
    return a.NeedsAttention() ? -1 : 1;
  }
  // The times are compared, not subtracted, because a 64-bit difference may not fit the int
  // result.
  if (a.time != b.time) {
    return a.time > b.time ? -1 : 1;
  }
  if (a.id != b.id) {
    return a.id > b.id ? -1 : 1;
  }
  return 0;
}

}  // namespace game
