#include "backend/log/secret_mask.h"

#include <cctype>

#include "backend/api/consts.h"

namespace backend {
namespace {

constexpr std::string_view kMask = "***";
constexpr size_t kMinTokenLength = 4;  // shorter values would mask ordinary words

bool MatchesKeyAt(std::string_view text, size_t at, std::string_view key) {
  if (at + key.size() > text.size()) {
    return false;
  }
  for (size_t i = 0; i < key.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != key[i]) {
      return false;
    }
  }
  return true;
}

std::string MaskJsonTokens(std::string_view text) {
  constexpr std::string_view kKey = "\"token\"";
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    if (!MatchesKeyAt(text, i, kKey)) {
      result += text[i++];
      continue;
    }
    size_t j = i + kKey.size();
    while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) {
      ++j;
    }
    if (j >= text.size() || text[j] != ':') {
      result += text[i++];
      continue;
    }
    ++j;
    while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) {
      ++j;
    }
    if (j >= text.size() || text[j] != '"') {
      result += text[i++];
      continue;
    }
    size_t end = j + 1;
    while (end < text.size() && text[end] != '"') {
      end += text[end] == '\\' ? 2 : 1;
    }
    result.append(text.substr(i, j + 1 - i));
    result += kMask;
    if (end < text.size()) {
      result += '"';
    }
    i = end + 1;
  }
  return result;
}

}  // namespace

std::string MaskSecrets(std::string_view text) {
  std::string result = MaskJsonTokens(text);
  const std::string token = Consts::Token();
  if (token.size() < kMinTokenLength) {
    return result;
  }
  for (size_t at = result.find(token); at != std::string::npos;
       at = result.find(token, at + kMask.size())) {
    result.replace(at, token.size(), kMask);
  }
  return result;
}

}  // namespace backend
