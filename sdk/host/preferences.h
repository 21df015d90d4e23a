#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

// The key-value preference store as the SDK uses it: 32-bit integers and texts under string
// keys. The engine's store plugs in here; MemoryPreferences serves tests and hosts without one.
// Main thread only.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual bool HasKey(const std::string& key) = 0;
  virtual std::optional<int32_t> GetInt(const std::string& key) = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual std::optional<std::string> GetString(const std::string& key) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
};

class MemoryPreferences : public PreferenceStore {
 public:
  bool HasKey(const std::string& key) override;
  std::optional<int32_t> GetInt(const std::string& key) override;
  void SetInt(const std::string& key, int32_t value) override;
  std::optional<std::string> GetString(const std::string& key) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;

 private:
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> strings_;
};

}  // namespace sdk
