#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Why a resource could not be had. Codes are stable; messages are for logs.
struct ResourceError {
  enum Code { kNotFound = 1, kBadPath = 2, kUnreadable = 3, kBadFormat = 4, kTooLarge = 5 };
  int code = 0;
  std::string message;
};

// A value or the error that kept it from being made.
template <class T>
class ResourceResult {
 public:
  static ResourceResult Ok(T value) { return ResourceResult(std::move(value)); }
  static ResourceResult Fail(int code, std::string message) {
    return ResourceResult(ResourceError{code, std::move(message)});
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const ResourceError& error() const { return error_; }

 private:
  explicit ResourceResult(T value) : value_(std::move(value)) {}
  explicit ResourceResult(ResourceError error) : error_(std::move(error)) {}
  std::optional<T> value_;
  ResourceError error_;
};

// Resources addressed by path: "Prefabs/Sprite/fruit1" names a file under the resources root
// with one of the known extensions (.png, .wav, .ogg, .csv, .txt, tried in that order). The root
// is the FARM_RESOURCES environment variable when set, else the source tree's resources/ folder;
// SetRoot replaces both. A path is relative and may not leave the root ("..", absolute and empty
// paths are kBadPath). Main thread, except ReadText and Resolve, which any thread may call once
// the root is settled.
class Resources {
 public:
  static std::filesystem::path Root();
  static void SetRoot(std::filesystem::path root);

  // The file a path names, trying the extensions in order.
  static ResourceResult<std::filesystem::path> Resolve(std::string_view path);
  // The same, restricted to the given extensions (each with its dot).
  static ResourceResult<std::filesystem::path> Resolve(
      std::string_view path, std::initializer_list<std::string_view> extensions);

  // The whole text of a .csv or .txt resource (at most 16 MiB), e.g. "CSV/translate_sdk".
  static ResourceResult<std::string> ReadText(std::string_view path);
  // The bytes of a resolved resource file (at most 16 MiB).
  static ResourceResult<std::string> ReadFile(const std::filesystem::path& file);
};

}  // namespace platform
