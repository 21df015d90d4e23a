#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace standin {

// One release of the rule scripts as the download host serves it.
struct PublishedScripts {
  uint32_t version = 0;
  // Name below the client's script folder -> bytes: every "X.lua" of the rules folder and its
  // sub-folders as "X.lua.out", and the version file "codeversion.lua.out".
  std::map<std::string, std::string> files;
  std::string manifest;  // encoded update.UpdateInfos of the files
};

// Builds the release from the rules folder. Its version is the `version` field of the table
// `config` that config.lua defines, so raising that number is what makes a new release.
std::optional<PublishedScripts> PublishScripts(const std::filesystem::path& rulesDir,
                                               std::string* error);

}  // namespace standin
