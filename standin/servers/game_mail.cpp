/*
 * Reads a mail's attachments out of its JSON text. One bad element or number makes the whole
 * result nullopt, while an object without "objects" gives an empty list, so a caller can tell a
 * mail with nothing attached from an unreadable one.
 */
#include "standin/servers/game_mail.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace standin {
namespace {

// The unsigned case comes first because is_number_integer is also true for unsigned numbers, and
// one above the int64_t range would change its value when read as signed. 2147483647 passes;
// 2147483648, 5.0 and true give nullopt.
std::optional<int32_t> Int32Of(const nlohmann::json& value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (value.is_number_unsigned()) {
    const uint64_t number = value.get<uint64_t>();
    return number <= static_cast<uint64_t>(kMax) ? std::optional<int32_t>(number) : std::nullopt;
  }
  if (value.is_number_integer()) {
    const int64_t number = value.get<int64_t>();
    return number >= kMin && number <= kMax ? std::optional<int32_t>(number) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<MailObject>> MailObjects(const std::string& content) {
  // With exceptions off, a syntax error yields a discarded value, which the is_object test turns
  // down.
  const nlohmann::json mail = nlohmann::json::parse(content, nullptr, false);
  if (!mail.is_object()) {
    return std::nullopt;
  }
  std::vector<MailObject> objects;
  auto list = mail.find("objects");
  if (list == mail.end()) {
    return objects;
  }
  if (!list->is_array()) {
    return std::nullopt;
  }
  for (const nlohmann::json& element : *list) {
    if (!element.is_object()) {
      return std::nullopt;
    }
    MailObject object;
    const std::pair<const char*, int32_t*> members[] = {{"type", &object.type},
                                                        {"subtype", &object.subtype},
                                                        {"quality", &object.quality},
                                                        {"level", &object.level},
                                                        {"num", &object.num}};
    // {"type":1,"num":5} becomes {1, 0, 0, 0, 5}. A member that is present but null is refused,
    // not read as 0.
    for (const auto& [key, field] : members) {
      auto value = element.find(key);
      if (value == element.end()) {
        continue;
      }
      std::optional<int32_t> number = Int32Of(*value);
      if (!number) {
        return std::nullopt;
      }
      *field = *number;
    }
    objects.push_back(object);
  }
  return objects;
}

}  // namespace standin
