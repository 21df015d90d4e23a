/*
 * Shortens UTF-8 text, copying the prefix so the result owns its bytes.
 */
#include "ui/widgets/text_cut.h"

#include "platform/screen/utf8.h"

namespace ui {

std::string CutToCharacters(std::string_view text, size_t maxCharacters) {
  return std::string(platform::Utf8Prefix(text, maxCharacters));
}

}  // namespace ui
