#include "sdk/host/text_resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sdk {

FolderTextResources::FolderTextResources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::string> FolderTextResources::ReadText(const std::string& path) {
  const std::filesystem::path relative(path);
  if (relative.is_absolute()) {
    return std::nullopt;
  }
  for (const auto& part : relative) {
    if (part == "..") {
      return std::nullopt;
    }
  }
  for (const char* suffix : {".csv", ".txt", ""}) {
    std::ifstream file(root_ / (path + suffix), std::ios::binary);
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      return text.str();
    }
  }
  return std::nullopt;
}

}  // namespace sdk

namespace sdk {

std::filesystem::path FolderTextResources::DefaultRoot() {
  const char* dir = std::getenv("FARM_RESOURCE_DIR");
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir)
                                        : std::filesystem::path(FARM_RESOURCE_DIR);
}

}  // namespace sdk
