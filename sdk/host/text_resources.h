#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sdk {

// Text resources by path ("CSV/translate_sdk"), as the engine's resource loader serves them.
// Main thread only.
class TextResources {
 public:
  virtual ~TextResources() = default;
  virtual std::optional<std::string> ReadText(const std::string& path) = 0;
};

// Reads path + ".csv" or path + ".txt" (or path itself) under a folder; the build's resources
// folder by default. Paths that leave the folder are refused.
class FolderTextResources : public TextResources {
 public:
  explicit FolderTextResources(std::filesystem::path root);
  // The build's resources folder, or $FARM_RESOURCE_DIR when set.
  static std::filesystem::path DefaultRoot();
  std::optional<std::string> ReadText(const std::string& path) override;

 private:
  std::filesystem::path root_;
};

}  // namespace sdk
