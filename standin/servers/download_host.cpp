/*
 * Keeps script releases in memory and serves them over HTTP. Publish builds a release and stores
 * it under its version, and the setters replace single parts of what is served. The handlers added
 * by Register look these up at request time, so a change shows in the next answer. One mutex
 * covers the maps and the version list text.
 */
#include "standin/servers/download_host.h"

#include "standin/servers/http_router.h"

#include <charconv>

namespace standin {
namespace {

// Makes the base path match literally inside a route pattern: "/a.b" becomes "/a\.b". Escaping
// parentheses also keeps the version as group 1 and the name as group 2.
std::string RegexEscape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

// The whole text must be a number that fits 32 bits: "12" gives 12, while "12a", an empty text and
// "4294967296" give nullopt.
std::optional<uint32_t> ParseVersion(const std::string& text) {
  uint32_t version = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return version;
}

}  // namespace

std::string DownloadHost::DefaultBasePath() {
  return "/" FARM_BUNDLE_ID "/Dev/lua";
}

DownloadHost::DownloadHost(std::string basePath) : basePath_(std::move(basePath)) {}

bool DownloadHost::Publish(const std::filesystem::path& rulesDir, std::string* error) {
  // The release is built before the lock is taken, so requests can still be answered from the old
  // data meanwhile, and a failed build changes nothing.
  std::optional<PublishedScripts> release = PublishScripts(rulesDir, error);
  if (!release) {
    return false;
  }
  std::lock_guard lock(mutex_);
  releasedAt_[release->version] = std::time(nullptr);
  releases_[release->version] = std::move(*release);
  versionList_.reset();
  return true;
}

std::optional<PublishedScripts> DownloadHost::Release(uint32_t version) const {
  std::lock_guard lock(mutex_);
  auto it = releases_.find(version);
  if (it == releases_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void DownloadHost::SetVersionList(std::string text) {
  std::lock_guard lock(mutex_);
  versionList_ = std::move(text);
}

void DownloadHost::SetFile(uint32_t version, const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  // Indexing creates the release if the version is new, so it also gets a line in the generated
  // version list, with time 0.
  releases_[version].version = version;
  releases_[version].files[name] = std::move(bytes);
}

void DownloadHost::SetManifest(uint32_t version, std::string bytes) {
  std::lock_guard lock(mutex_);
  releases_[version].version = version;
  releases_[version].manifest = std::move(bytes);
}

// Does not lock, because its caller already holds the mutex, which one thread cannot lock twice.
// Version 3 published at 1700000000 reads "3,0,1700000000,false".
std::string DownloadHost::VersionList() const {
  if (versionList_) {
    return *versionList_;
  }
  // Every release fits any app version and forces no app update.
  std::string text;
  for (const auto& [version, release] : releases_) {
    auto at = releasedAt_.find(version);
    text += std::to_string(version) + ",0," +
            std::to_string(at == releasedAt_.end() ? 0 : at->second) + ",false\n";
  }
  return text;
}

// The handlers capture this, so the host must outlive the router's use of them.
void DownloadHost::Register(HttpRouter& server) {
  const std::string base = RegexEscape(basePath_);
  server.Get(base + "/version", [this](const HttpRequest&, HttpResponse& response) {
    std::lock_guard lock(mutex_);
    response.SetContent(VersionList(), "text/plain");
  });
  server.Get(base + "/([0-9]+)/(.+)", [this](const HttpRequest& request, HttpResponse& response) {
    std::optional<uint32_t> version = ParseVersion(request.matches[1]);
    const std::string name = request.matches[2];
    std::lock_guard lock(mutex_);
    auto release = version ? releases_.find(*version) : releases_.end();
    if (release == releases_.end()) {
      response.status = 404;
      return;
    }
    if (name == "update") {
      response.SetContent(release->second.manifest, "application/octet-stream");
      return;
    }
    auto file = release->second.files.find(name);
    if (file == release->second.files.end()) {
      response.status = 404;
      return;
    }
    response.SetContent(file->second, "application/octet-stream");
  });
}

}  // namespace standin
