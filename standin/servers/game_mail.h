#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// One attached object of a mail, as the content's "objects" list names it and as a claim of the
// mail must repeat it.
struct MailObject {
  int32_t type = 0;
  int32_t subtype = 0;
  int32_t quality = 0;
  int32_t level = 0;
  int32_t num = 0;
  bool operator==(const MailObject&) const = default;
};

// The attachments of a mail's content text (a JSON object with "objects", "title" and
// "content"); a member an object lacks reads as 0. nullopt when the text is not such an object,
// or an attachment is not an object of 32-bit integers: such a mail is never sent.
std::optional<std::vector<MailObject>> MailObjects(const std::string& content);

}  // namespace standin
