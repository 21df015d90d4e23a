#include "sdk/host/preferences.h"

namespace sdk {

bool MemoryPreferences::HasKey(const std::string& key) {
  return ints_.contains(key) || strings_.contains(key);
}

std::optional<int32_t> MemoryPreferences::GetInt(const std::string& key) {
  auto it = ints_.find(key);
  if (it == ints_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void MemoryPreferences::SetInt(const std::string& key, int32_t value) {
  strings_.erase(key);
  ints_[key] = value;
}

std::optional<std::string> MemoryPreferences::GetString(const std::string& key) {
  auto it = strings_.find(key);
  if (it == strings_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
  ints_.erase(key);
  strings_[key] = value;
}

void MemoryPreferences::DeleteKey(const std::string& key) {
  ints_.erase(key);
  strings_.erase(key);
}

}  // namespace sdk
