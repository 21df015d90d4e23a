#include "platform/core/preferences.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/engine_log.h"
#include "platform/core/files.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Type tags of the file: {"key": {"t": "i", "v": 5}, ...}.
constexpr const char* kInt = "i";
constexpr const char* kInt64 = "l";
constexpr const char* kFloat = "f";
constexpr const char* kString = "s";

std::mutex sharedMutex;
std::unique_ptr<Preferences> shared;  // guarded by sharedMutex

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

Preferences& Preferences::Shared() {
  std::lock_guard lock(sharedMutex);
  if (!shared) {
    shared = std::make_unique<Preferences>(Files::PersistentDataPath() / kFileName);
  }
  return *shared;
}

void Preferences::ResetShared() {
  std::lock_guard lock(sharedMutex);
  shared.reset();
}

void Preferences::Load() {
  FileRoot folder(file_.parent_path());
  if (!folder.Exists(file_.filename().string())) {
    return;
  }
  const auto text = folder.ReadAll(file_.filename().string(), kMaxFileBytes);
  if (!text.ok()) {
    EngineLog::Warning("preferences not read, starting empty: " + text.message());
    return;
  }
  const Json root = Json::parse(text.value(), nullptr, false);
  if (!root.is_object()) {
    EngineLog::Warning("preference file " + file_.string() + " is unreadable, starting empty");
    return;
  }
  int skipped = 0;
  for (const auto& [key, entry] : root.items()) {
    const auto type = entry.is_object() ? entry.find("t") : entry.end();
    const auto value = entry.is_object() ? entry.find("v") : entry.end();
    if (type == entry.end() || value == entry.end() || !type->is_string()) {
      ++skipped;
      continue;
    }
    const std::string& tag = type->get_ref<const std::string&>();
    if (tag == kInt && value->is_number_integer()) {
      // Non-negative numbers are parsed as unsigned; one beyond 64-bit signed is out of range.
      const uint64_t u = value->is_number_unsigned() ? value->get<uint64_t>() : 0;
      const int64_t v = !value->is_number_unsigned() ? value->get<int64_t>()
                        : u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            ? static_cast<int64_t>(u)
                            : std::numeric_limits<int64_t>::max();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        values_[key] = static_cast<int32_t>(v);
        continue;
      }
    } else if (tag == kInt64 && value->is_number_integer() &&
               (!value->is_number_unsigned() ||
                value->get<uint64_t>() <=
                    static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
      values_[key] = value->get<int64_t>();
      continue;
    } else if (tag == kFloat && value->is_number()) {
      const double v = value->get<double>();
      if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
        values_[key] = static_cast<float>(v);
        continue;
      }
    } else if (tag == kString && value->is_string()) {
      values_[key] = value->get<std::string>();
      continue;
    }
    ++skipped;
  }
  if (skipped > 0) {
    EngineLog::Warning("preference file " + file_.string() + ": " + std::to_string(skipped) +
                       " unreadable entries ignored");
  }
}

template <typename T>
T Preferences::Get(std::string_view key, T defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  if (found == values_.end()) {
    return defaultValue;
  }
  const T* value = std::get_if<T>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
  return Get<int32_t>(key, defaultValue);
}
int64_t Preferences::GetInt64(std::string_view key, int64_t defaultValue) const {
  return Get<int64_t>(key, defaultValue);
}
float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  return Get<float>(key, defaultValue);
}
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  return Get<std::string>(key, std::string(defaultValue));
}

bool Preferences::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

Status Preferences::SetInt(std::string_view key, int32_t value) {
  return Set(key, value);
}
Status Preferences::SetInt64(std::string_view key, int64_t value) {
  return Set(key, value);
}
Status Preferences::SetFloat(std::string_view key, float value) {
  return Set(key, value);
}
Status Preferences::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

Status Preferences::Set(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::move(value));
  return WriteLocked();
}

Status Preferences::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  if (found == values_.end()) {
    return Status::Ok();
  }
  values_.erase(found);
  return WriteLocked();
}

Status Preferences::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  return WriteLocked();
}

Status Preferences::WriteLocked() const {
  Json root = Json::object();
  for (const auto& [key, value] : values_) {
    Json entry = Json::object();
    std::visit(
        [&entry](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            entry["t"] = kInt;
          } else if constexpr (std::is_same_v<T, int64_t>) {
            entry["t"] = kInt64;
          } else if constexpr (std::is_same_v<T, float>) {
            entry["t"] = kFloat;
          } else {
            entry["t"] = kString;
          }
          entry["v"] = v;
        },
        value);
    root[key] = std::move(entry);
  }
  const std::string text = root.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::error_code code;
  std::filesystem::create_directories(file_.parent_path(), code);
  Status status = WriteFileAtomically(file_, text, true, 0600);
  if (!status.ok()) {
    EngineLog::Warning("preferences not saved: " + status.message());
  }
  return status;
}

}  // namespace platform
