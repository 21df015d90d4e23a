#include "platform/screen/resources.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace platform {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

std::mutex rootMutex;
std::optional<std::filesystem::path> rootOverride;  // guarded by rootMutex

bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  std::filesystem::path p{std::string(path)};
  for (const auto& part : p) {
    if (part == ".." || part == ".") {
      return false;
    }
  }
  return true;
}

}  // namespace

std::filesystem::path Resources::Root() {
  std::lock_guard lock(rootMutex);
  if (rootOverride) {
    return *rootOverride;
  }
  if (const char* env = std::getenv("FARM_RESOURCES"); env != nullptr && *env != '\0') {
    return env;
  }
  return FARM_RESOURCES_DIR;
}

void Resources::SetRoot(std::filesystem::path root) {
  std::lock_guard lock(rootMutex);
  rootOverride = std::move(root);
}

ResourceResult<std::filesystem::path> Resources::Resolve(std::string_view path) {
  return Resolve(path, {".png", ".wav", ".ogg", ".csv", ".txt"});
}

ResourceResult<std::filesystem::path> Resources::Resolve(
    std::string_view path, std::initializer_list<std::string_view> extensions) {
  if (!IsSafeRelative(path)) {
    return ResourceResult<std::filesystem::path>::Fail(ResourceError::kBadPath,
                                                       "bad resource path: " + std::string(path));
  }
  const std::filesystem::path root = Root();
  for (std::string_view ext : extensions) {
    std::filesystem::path candidate = root / (std::string(path) + std::string(ext));
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) {
      return ResourceResult<std::filesystem::path>::Ok(std::move(candidate));
    }
  }
  return ResourceResult<std::filesystem::path>::Fail(ResourceError::kNotFound,
                                                     "no resource at " + std::string(path));
}

ResourceResult<std::string> Resources::ReadText(std::string_view path) {
  auto file = Resolve(path, {".csv", ".txt"});
  if (!file) {
    return ResourceResult<std::string>::Fail(file.error().code, file.error().message);
  }
  return ReadFile(file.value());
}

ResourceResult<std::string> Resources::ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    return ResourceResult<std::string>::Fail(ResourceError::kUnreadable,
                                             "cannot size " + file.string());
  }
  if (size > kMaxFileBytes) {
    return ResourceResult<std::string>::Fail(ResourceError::kTooLarge,
                                             "resource too large: " + file.string());
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    return ResourceResult<std::string>::Fail(ResourceError::kUnreadable,
                                             "cannot read " + file.string());
  }
  return ResourceResult<std::string>::Ok(bytes.str());
}

}  // namespace platform
