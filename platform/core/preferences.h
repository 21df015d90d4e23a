#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/result.h"

namespace platform {

// The key-value preference store: 32-bit and 64-bit integers, floats and strings by key.
// Every change is written through to its file at once (a temporary file flushed to the disk and
// renamed over the old one, mode 0600), so a restart sees it and a crash during a write leaves
// the previous file whole. Reading a key as another type than it was stored with gives the
// default, as does a missing key. The file is outside input: it is read strictly, and a file
// that does not read as a preference file (or an entry that does not) is ignored and logged,
// never trusted. Strings are stored as UTF-8; invalid sequences are replaced on writing. A float
// that is not finite is kept for the run but not across a restart.
// Any thread; each call is atomic.
class Preferences {
 public:
  static constexpr std::string_view kFileName = "prefs.json";
  static constexpr size_t kMaxFileBytes = 16u << 20;

  explicit Preferences(std::filesystem::path file);
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The app's store, kFileName in the persistent data folder, opened on first use.
  static Preferences& Shared();
  // Closes the shared store, so that the next Shared() opens it anew (after the data folder
  // changed, or to read back what a previous run left). References that Shared() gave out
  // become invalid: for start-up and tests only.
  static void ResetShared();

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  // Each change returns whether it reached the disk; the value is kept in memory either way.
  Status SetInt(std::string_view key, int32_t value);
  Status SetInt64(std::string_view key, int64_t value);
  Status SetFloat(std::string_view key, float value);
  Status SetString(std::string_view key, std::string_view value);
  Status DeleteKey(std::string_view key);
  Status DeleteAll();

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int32_t, int64_t, float, std::string>;

  void Load();
  Status Set(std::string_view key, Value value);
  Status WriteLocked() const;
  template <typename T>
  T Get(std::string_view key, T defaultValue) const;

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;  // guarded by mutex_
};

}  // namespace platform
