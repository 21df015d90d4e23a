#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Decodes the UTF-8 sequence at *i and advances past it; a malformed byte gives U+FFFD and
// advances by one.
inline char32_t Utf8Next(std::string_view s, size_t* i) {
  const auto b0 = static_cast<unsigned char>(s[*i]);
  const int extra = b0 < 0x80           ? 0
                    : (b0 >> 5) == 0x6  ? 1
                    : (b0 >> 4) == 0xE  ? 2
                    : (b0 >> 3) == 0x1E ? 3
                                        : -1;
  if (extra < 0 || *i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++*i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? b0 : (b0 & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[*i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  *i += static_cast<size_t>(extra) + 1;
  return cp;
}

// The number of code points (malformed bytes count one each).
inline size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    Utf8Next(s, &i);
  }
  return n;
}

// The first count code points.
inline std::string_view Utf8Prefix(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < s.size(); ++n) {
    Utf8Next(s, &i);
  }
  return s.substr(0, i);
}

}  // namespace platform
