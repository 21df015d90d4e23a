#pragma once

#include <string>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/result.h"

namespace platform {

// Saving a picture to the device's gallery: here the folder "Gallery" in the data folder.
class Gallery {
 public:
  explicit Gallery(FileRoot dataRoot) : root_(std::move(dataRoot)) {}
  // Writes the PNG bytes as Gallery/<name>.png; the name may hold letters, digits, '-', '_' and
  // '.', nothing that leaves the folder. Returns the file's path.
  Result<std::string> SaveImage(std::string_view name, std::string_view pngBytes) const;

 private:
  FileRoot root_;
};

}  // namespace platform
