#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// The first maxCharacters characters (code points) of a UTF-8 text: a cut never lands inside a
// character, so the result stays valid UTF-8 in every script.
std::string CutToCharacters(std::string_view text, size_t maxCharacters);

}  // namespace ui
