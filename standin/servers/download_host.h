#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "standin/servers/script_publisher.h"

namespace standin {

class HttpRouter;

// The download host: the rule-script releases below a base path (the client's script base
// address without its host), as
//   BASE/version            the version list, one line "version,0,release time,false" a release
//   BASE/VERSION/update     the release's manifest (encoded update.UpdateInfos)
//   BASE/VERSION/NAME       one file of the release
// Files are looked up by name in memory, never on disk. Any thread.
class DownloadHost {
 public:
  // The path the client asks for in the Dev environment.
  static std::string DefaultBasePath();

  explicit DownloadHost(std::string basePath = DefaultBasePath());

  // Adds the release built from the rules folder (replacing one of the same version).
  bool Publish(const std::filesystem::path& rulesDir, std::string* error);
  void Register(HttpRouter& server);

  std::optional<PublishedScripts> Release(uint32_t version) const;

  // For tests of the client: replace what is served without a release.
  void SetVersionList(std::string text);  // until the next Publish
  void SetFile(uint32_t version, const std::string& name, std::string bytes);
  void SetManifest(uint32_t version, std::string bytes);

 private:
  std::string VersionList() const;  // under mutex_

  std::string basePath_;
  mutable std::mutex mutex_;
  std::map<uint32_t, PublishedScripts> releases_;  // guarded by mutex_
  std::map<uint32_t, std::time_t> releasedAt_;     // guarded by mutex_
  std::optional<std::string> versionList_;         // guarded by mutex_
};

}  // namespace standin
