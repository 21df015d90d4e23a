#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sdk/zyl_enum.h"

namespace protocol {
class Email;
}

namespace game {

// One attachment of a mail, passed on unchanged in the claim.
struct EmailObject {
  int32_t type = 0;     // a GlobalItemType value (1: a resource)
  int32_t subtype = 0;  // the ResourceType of a resource (1 gold, 2 diamond, 3 energy)
  int32_t quality = 0;
  int32_t level = 0;
  int32_t num = 0;
};

// The parsed content of a mail: attachments in order, title and body by language name.
struct EmailData {
  std::vector<EmailObject> objects;
  std::map<std::string, std::string> title;
  std::map<std::string, std::string> content;

  // Reads the content JSON; what is not readable stays empty (a text that is no JSON object
  // gives a plain mail without title or body).
  void Deserialize(const std::string& text);
};

// The game's record of one pushed mail.
class EmailInfo {
 public:
  using LanguageType = sdk::ZylEnum::LanguageType;

  EmailInfo() = default;
  explicit EmailInfo(const protocol::Email& email);

  // The texts for the current language (sdk::ZylConfig::Language()); see the forms below.
  std::string Title() const;
  std::string Content() const;
  // Chinese players read the "Zh_Hans" text when there is one, everyone else (and Chinese
  // players without it) the "En" text, else nothing. The body's backslash-n pairs become line
  // breaks.
  std::string Title(LanguageType language) const;
  std::string Content(LanguageType language) const;

  // The mailbox order: mails needing attention (unread, or attachments not yet claimed) first,
  // newer first within each group, and among mails sent at the same second the higher id first,
  // so that the order never depends on the order the pushes arrived in. Negative when a comes
  // first, 0 only for the same id.
  static int Compare(const EmailInfo& a, const EmailInfo& b);
  bool NeedsAttention() const;

  int64_t id = 0;
  std::string from;
  EmailData data;
  std::string attach;  // never filled
  int64_t time = 0;    // send time, seconds since 1970-01-01 UTC
  bool drawn = false;  // attachments claimed
  bool read = false;
};

}  // namespace game
