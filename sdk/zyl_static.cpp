#include "sdk/zyl_static.h"

#include <vector>

namespace sdk {
namespace {

std::vector<std::string> SplitAny(const std::string& text, const char* separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find_first_of(separators, start);
    const std::string part =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) {
      parts.push_back(part);
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::map<std::string, std::string> ZylStatic::DecodeQueryParameters(const std::string& uri) {
  std::map<std::string, std::string> result;
  const size_t question = uri.find('?');
  if (question == std::string::npos) {
    return result;
  }
  const size_t hash = uri.find('#', question);
  const std::string query =
      uri.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
  for (const std::string& piece : SplitAny(query, "&;")) {
    const std::vector<std::string> parts = SplitAny(piece, "=");
    if (parts.empty()) {
      continue;
    }
    std::string value;
    for (size_t i = 1; i < parts.size(); ++i) {
      value += (i > 1 ? "=" : "") + parts[i];
    }
    auto [it, inserted] = result.emplace(parts[0], value);
    if (!inserted) {
      it->second += "," + value;
    }
  }
  return result;
}

}  // namespace sdk
