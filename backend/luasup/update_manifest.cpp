#include "backend/luasup/update_manifest.h"

#include <set>

#include "backend/luasup/update/proto.pb.h"

namespace backend {
namespace {

bool IsLowerHexMd5(std::string_view md5) {
  if (md5.size() != 32) {
    return false;
  }
  for (char c : md5) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsSafeManifestName(std::string_view name) {
  if (name.empty() || name.size() > ManifestLimits::kMaxNameBytes) {
    return false;
  }
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  while (true) {
    size_t end = name.find('/', start);
    std::string_view part =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    if (end == std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

platform::Result<std::vector<ManifestFile>> ParseManifest(std::string_view bytes) {
  using Parsed = platform::Result<std::vector<ManifestFile>>;
  if (bytes.size() > ManifestLimits::kMaxManifestBytes) {
    return Parsed::Error("manifest is larger than " +
                         std::to_string(ManifestLimits::kMaxManifestBytes) + " bytes");
  }
  update::UpdateInfos infos;
  if (!infos.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return Parsed::Error("manifest cannot be decoded");
  }
  if (static_cast<size_t>(infos.files_size()) > ManifestLimits::kMaxFiles) {
    return Parsed::Error("manifest names more than " + std::to_string(ManifestLimits::kMaxFiles) +
                         " files");
  }
  std::vector<ManifestFile> files;
  std::set<std::string> seen;
  for (const update::FileItem& item : infos.files()) {
    if (!IsSafeManifestName(item.name())) {
      return Parsed::Error("manifest names an unsafe path");
    }
    if (!IsLowerHexMd5(item.md5())) {
      return Parsed::Error("manifest entry " + item.name() + " has a malformed md5");
    }
    if (!seen.insert(item.name()).second) {
      return Parsed::Error("manifest names " + item.name() + " twice");
    }
    files.push_back({item.name(), item.md5()});
  }
  return files;
}

}  // namespace backend
