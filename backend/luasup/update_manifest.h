#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace backend {

// One file a script version is made of, taken from its manifest.
struct ManifestFile {
  std::string name;  // below the script folder, "/" between folder names; checked safe
  std::string md5;   // 32 lowercase hexadecimal digits
};

// Limits on what one manifest may ask for.
struct ManifestLimits {
  static constexpr size_t kMaxManifestBytes = 1u << 20;
  static constexpr size_t kMaxFiles = 2000;
  static constexpr size_t kMaxNameBytes = 256;
  static constexpr size_t kMaxFileBytes = 8u << 20;
};

// Whether a name from the network may be used as a path below the staging folder: relative, made
// of plain parts separated by "/" (none empty, "." or ".."), without "\" or NUL.
bool IsSafeManifestName(std::string_view name);

// Decodes an encoded UpdateInfos and checks every entry; one bad entry (an unsafe or overlong
// name, a name given twice, an md5 that is not 32 lowercase hexadecimal digits) or too many files
// reject the whole manifest.
platform::Result<std::vector<ManifestFile>> ParseManifest(std::string_view bytes);

}  // namespace backend
