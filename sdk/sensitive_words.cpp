#include "sdk/sensitive_words.h"

#include <utility>

#include "platform/screen/utf8.h"

namespace sdk {
namespace {

// The skip characters as inclusive ranges.
constexpr std::pair<char16_t, char16_t> kSkipRanges[] = {
    {0x0009, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x002F}, {0x003A, 0x003B}, {0x003D, 0x003D},
    {0x003F, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x007E}, {0x00A4, 0x00A5}, {0x00A7, 0x00A8},
    {0x00B0, 0x00B1}, {0x00B7, 0x00B7}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x02C9, 0x02C9},
    {0x0391, 0x03A1}, {0x03A3, 0x03A9}, {0x03B1, 0x03C1}, {0x03C3, 0x03C9}, {0x2014, 0x2016},
    {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2026, 0x2026}, {0x2030, 0x2030}, {0x203B, 0x203B},
    {0x20AC, 0x20AC}, {0x2103, 0x2103}, {0x2116, 0x2116}, {0x2160, 0x216B}, {0x2190, 0x2193},
    {0x2208, 0x2208}, {0x220F, 0x220F}, {0x2211, 0x2211}, {0x221A, 0x221A}, {0x221D, 0x221E},
    {0x2220, 0x2220}, {0x2225, 0x2225}, {0x2227, 0x222B}, {0x222E, 0x222E}, {0x2234, 0x2237},
    {0x223D, 0x223D}, {0x2248, 0x2248}, {0x224C, 0x224C}, {0x2260, 0x2261}, {0x2264, 0x2265},
    {0x226E, 0x226F}, {0x2299, 0x2299}, {0x22A5, 0x22A5}, {0x2312, 0x2312}, {0x2460, 0x2469},
    {0x2474, 0x249B}, {0x2500, 0x250E}, {0x2510, 0x254B}, {0x25A0, 0x25A1}, {0x25B2, 0x25B3},
    {0x25C6, 0x25C7}, {0x25CB, 0x25CB}, {0x25CE, 0x25CF}, {0x2605, 0x2606}, {0x2640, 0x2640},
    {0x2642, 0x2642}, {0x3001, 0x3003}, {0x3008, 0x3011}, {0x3013, 0x3017}, {0x3220, 0x3229},
    {0xFE3F, 0xFE3F}, {0xFF01, 0xFF03}, {0xFF06, 0xFF09}, {0xFF0B, 0xFF0F}, {0xFF1A, 0xFF20},
    {0xFF3B, 0xFF3D}, {0xFF3F, 0xFF40}, {0xFF5B, 0xFF5E}, {0xFFE3, 0xFFE3},
};

void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t cp = platform::Utf8Next(text, &at);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;  // a lone surrogate, e.g. half of a pair that a replacement split
    }
    AppendUtf8(&out, cp);
  }
  return out;
}

const Trie::TrieNode* Trie::TrieNode::Child(char16_t c) const {
  auto it = childs.find(c);
  return it == childs.end() ? nullptr : it->second.get();
}

void Trie::AddWord(const std::u16string& word) {
  if (word.empty()) {
    return;
  }
  TrieNode* node = &root;
  for (char16_t c : word) {
    std::unique_ptr<TrieNode>& child = node->childs[c];
    if (!child) {
      child = std::make_unique<TrieNode>();
    }
    node = child.get();
  }
  node->IsTerminate = true;
}

const std::u16string& SensitiveWords::SkipChars() {
  static const std::u16string chars = [] {
    std::u16string all;
    for (const auto& [first, last] : kSkipRanges) {
      for (char32_t c = first; c <= last; ++c) {
        all += static_cast<char16_t>(c);
      }
    }
    return all;
  }();
  return chars;
}

void SensitiveWords::Init() {
  std::lock_guard lock(mutex_);
  for (char16_t c : _skipChars) {
    _skipDic.insert(c);
  }
}

void SensitiveWords::AddWords(const std::vector<std::string>& words) {
  std::lock_guard lock(mutex_);
  for (const std::string& word : words) {
    _trie.AddWord(ToUtf16(word));
  }
}

// A word end is recorded when the character after it is looked at; the node where the walk
// stops is tested by the caller.
SensitiveWords::Walk SensitiveWords::WalkFrom(const std::u16string& text, size_t start) const {
  Walk walk;
  walk.node = &_trie.root;
  size_t k = start;
  while (k < text.size()) {
    if (const Trie::TrieNode* child = walk.node->Child(text[k])) {
      if (walk.node->IsTerminate) {
        walk.last = static_cast<int>(k);
      }
      walk.node = child;
      ++k;
      continue;
    }
    while (k < text.size() && IsSkip(text[k])) {
      ++k;
    }
    if (k == text.size()) {
      break;
    }
    if (walk.node->IsTerminate) {
      walk.last = static_cast<int>(k);
    }
    const Trie::TrieNode* child = walk.node->Child(text[k]);
    if (child == nullptr) {
      break;
    }
    walk.node = child;
    ++k;
  }
  walk.stop = k;
  return walk;
}

bool SensitiveWords::HasWord(const std::string& text) {
  std::lock_guard lock(mutex_);
  const std::u16string s = ToUtf16(text);
  for (size_t start = 0; start < s.size(); ++start) {
    const Walk walk = WalkFrom(s, start);
    if (walk.last > 0 || walk.node->IsTerminate) {
      return true;
    }
  }
  return false;
}

std::string SensitiveWords::ReplaceWord(const std::string& text, char16_t replaceTo) {
  std::lock_guard lock(mutex_);
  std::u16string s = ToUtf16(text);
  size_t start = 0;
  while (start < s.size()) {
    if (IsSkip(s[start])) {
      ++start;
      continue;
    }
    const Walk walk = WalkFrom(s, start);
    const int end = walk.node->IsTerminate ? static_cast<int>(walk.stop) : walk.last;
    if (end >= 1) {
      for (size_t i = start; i < static_cast<size_t>(end); ++i) {
        s[i] = replaceTo;
      }
      start = static_cast<size_t>(end);
    } else {
      ++start;
    }
  }
  return ToUtf8(s);
}

}  // namespace sdk
