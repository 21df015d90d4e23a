#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace sdk {

// A word tree over 16-bit characters; matching is exact (no case or width folding).
class Trie {
 public:
  struct TrieNode {
    std::map<char16_t, std::unique_ptr<TrieNode>> childs;
    bool IsTerminate = false;  // a word ends here; never true for the root

    const TrieNode* Child(char16_t c) const;
  };

  // Empty words are ignored.
  void AddWord(const std::u16string& word);

  TrieNode root;
};

// The filter of sensitive words in text that players type. Text is UTF-8; it is matched in
// 16-bit characters. Between the characters of a word the filter passes over skip characters
// (ASCII punctuation and white space, Greek letters, full-width punctuation, numerals, signs,
// arrows, shapes and box drawing) once Init has filled the skip set; before that none is
// skipped. Every operation, Init included, holds the filter's lock for the whole call, so words
// may be added from any thread while another checks text.
class SensitiveWords {
 public:
  void Init();
  void AddWords(const std::vector<std::string>& words);
  bool HasWord(const std::string& text);
  // The text with each match (and the skip characters inside and right after it) overwritten
  // by replaceTo.
  std::string ReplaceWord(const std::string& text, char16_t replaceTo);

  // The skip characters, each once, in ascending order.
  static const std::u16string& SkipChars();

 private:
  struct Walk {
    int last = -1;
    const Trie::TrieNode* node = nullptr;
    size_t stop = 0;
  };
  Walk WalkFrom(const std::u16string& text, size_t start) const;
  bool IsSkip(char16_t c) const { return _skipDic.count(c) != 0; }

  std::mutex mutex_;
  Trie _trie;                               // guarded by mutex_
  std::u16string _skipChars = SkipChars();  // constant
  std::unordered_set<char16_t> _skipDic;    // guarded by mutex_
};

// UTF-8 and UTF-16 text; ill-formed UTF-8 bytes become U+FFFD.
std::u16string ToUtf16(const std::string& text);
std::string ToUtf8(const std::u16string& text);

}  // namespace sdk
