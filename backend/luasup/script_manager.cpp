#include "backend/luasup/script_manager.h"

#include <openssl/evp.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/core/http_client.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxVersionListBytes = 64 * 1024;
constexpr size_t kMaxVersionFileBytes = 1024;
// Characters of "config.version=" in front of the number in the version file.
constexpr size_t kVersionFilePrefix = 15;

std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

platform::FileRoot Data() {
  return platform::Files::PersistentData();
}

// A request still in flight when its task goes (a stopped check) is aborted, not left running.
class AbortWhenDropped {
 public:
  explicit AbortWhenDropped(platform::HttpCall* call) : call_(call) {}
  ~AbortWhenDropped() {
    if (!call_->Done()) {
      call_->Abort();
    }
  }
  AbortWhenDropped(const AbortWhenDropped&) = delete;
  AbortWhenDropped& operator=(const AbortWhenDropped&) = delete;

 private:
  platform::HttpCall* call_;  // outlives the guard
};

// GETs the request's address; a transport failure or an error status is logged.
platform::Task Fetch(platform::HttpRequest request, platform::HttpResult& result) {
  std::string url = request.url;
  auto call = platform::HttpClient::Shared().Send(std::move(request));
  AbortWhenDropped guard(call.get());
  co_await platform::WaitUntil(call, &platform::HttpCall::Done);
  result = call->Result();
  if (!result.Succeeded()) {
    platform::EngineLog::Error("request " + url + " failed: " + result.error);
  }
}

platform::HttpRequest Get(std::string url, double timeoutSeconds, size_t maxBytes) {
  platform::HttpRequest request;
  request.url = std::move(url);
  request.timeoutSeconds = timeoutSeconds;
  request.maxResponseBytes = maxBytes;
  return request;
}

bool ParseUint32(std::string_view text, uint32_t& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  if (text.empty()) {
    return false;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string RequestError(const platform::HttpResult& result) {
  return result.error.empty() ? "request failed" : result.error;
}

}  // namespace

platform::Task ScriptManager::GetSuitableVersion(
    std::string url, DecimalVersion appVersion, std::function<void(const VersionChoice&)> onVersion,
    OnFail onFail) {
  const uint32_t localVersion = GetLocalLuaVersion();
  platform::HttpResult result;
  co_await Fetch(Get(std::move(url), localVersion != 0 ? 2 : 30, kMaxVersionListBytes), result);
  if (!result.Succeeded()) {
    onFail(RequestError(result));
    co_return;
  }
  auto items = ParseVersionList(result.body);
  if (!items.ok()) {
    platform::EngineLog::Error(items.message());
    onFail(items.message());
    co_return;
  }
  VersionChoice choice = SelectVersion(items.value(), appVersion, localVersion);
  if (choice.kind == VersionChoice::Kind::None) {
    onFail("no script version fits app version " + appVersion.Text());
    co_return;
  }
  onVersion(choice);
}

platform::Task ScriptManager::FetchUpdateInfos(
    std::string url, std::function<void(std::vector<ManifestFile>)> onInfos, OnFail onFail) {
  platform::HttpResult result;
  co_await Fetch(Get(std::move(url), 30, ManifestLimits::kMaxManifestBytes), result);
  if (!result.Succeeded()) {
    onFail(RequestError(result));
    co_return;
  }
  auto files = ParseManifest(result.body);
  if (!files.ok()) {
    platform::EngineLog::Error(files.message());
    onFail(files.message());
    co_return;
  }
  onInfos(std::move(files).value());
}

platform::Task ScriptManager::Update(std::string baseUrl, ManifestFile item,
                                     std::function<void()> onComplete, OnFail onFail) {
  platform::EngineLog::Log("update file " + item.name);
  platform::HttpResult result;
  co_await Fetch(Get(UrlCombine(baseUrl, item.name), 30, ManifestLimits::kMaxFileBytes), result);
  if (!result.Succeeded()) {
    onFail(RequestError(result));
    co_return;
  }
  if (Md5Hex(result.body) != item.md5) {
    onFail("received bytes of " + item.name + " do not match their md5");
    co_return;
  }
  platform::Status written = Data().WriteAll(Join(kStagingFolder, item.name), result.body);
  if (!written.ok()) {
    // A file missing from staging would install an incomplete set: the download failed.
    platform::EngineLog::Exception("cannot stage " + item.name + ": " + written.message(), {});
    onFail(written.message());
    co_return;
  }
  onComplete();
}

platform::Task ScriptManager::GetLatestVersion(std::string url,
                                               std::function<void(uint32_t)> onVersion,
                                               OnFail onFail) {
  platform::HttpResult result;
  co_await Fetch(Get(std::move(url), 30, kMaxVersionListBytes), result);
  uint32_t version = 0;
  if (!result.Succeeded()) {
    onFail(RequestError(result));
  } else if (!ParseUint32(result.body, version)) {
    onFail("latest version is not an unsigned 32-bit number");
  } else {
    onVersion(version);
  }
}

uint32_t ScriptManager::GetLocalLuaVersion() {
  auto text = Data().ReadAll(Join(kScriptFolder, kVersionFile), kMaxVersionFileBytes);
  uint32_t version = 0;
  if (!text.ok() || text.value().size() <= kVersionFilePrefix ||
      !ParseUint32(std::string_view(text.value()).substr(kVersionFilePrefix), version)) {
    return 0;
  }
  return version;
}

bool ScriptManager::NeedUpdate(const ManifestFile& item) {
  auto path = Data().Resolve(Join(kScriptFolder, item.name));
  return !path.ok() || BuildFileMd5(path.value()) != item.md5;
}

std::string ScriptManager::BuildFileMd5(const fs::path& filename) {
  std::error_code error;
  if (!fs::is_regular_file(filename, error)) {
    return {};
  }
  std::ifstream in(filename, std::ios::binary);
  if (!in) {
    return {};
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
    return {};
  }
  char buffer[16 * 1024];
  while (in) {
    in.read(buffer, sizeof buffer);
    if (in.gcount() > 0 &&
        EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(in.gcount())) != 1) {
      return {};
    }
  }
  if (in.bad()) {
    return {};
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    return {};
  }
  return FormatMd5(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string ScriptManager::FormatMd5(std::string_view digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (char byte : digest) {
    auto value = static_cast<unsigned char>(byte);
    text += kHex[value >> 4];
    text += kHex[value & 0x0f];
  }
  return text;
}

std::string ScriptManager::Md5Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    return {};
  }
  return FormatMd5(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string ScriptManager::UrlCombine(std::string_view url1, std::string_view url2) {
  if (url1.empty()) {
    return std::string(url2);
  }
  if (url2.empty()) {
    return std::string(url1);
  }
  while (!url1.empty() && (url1.back() == '/' || url1.back() == '\\')) {
    url1.remove_suffix(1);
  }
  while (!url2.empty() && (url2.front() == '/' || url2.front() == '\\')) {
    url2.remove_prefix(1);
  }
  std::string combined(url1);
  combined += '/';
  combined += url2;
  return combined;
}

platform::Status ScriptManager::BeginUpdate() {
  platform::FileRoot data = Data();
  if (auto deleted = data.DeleteFolder(kStagingFolder); !deleted.ok()) {
    return deleted;
  }
  if (auto created = data.CreateFolder(kScriptFolder); !created.ok()) {
    return created;
  }
  return DirectoryCopy(GetLuaScriptPath(false), GetLuaScriptTmpPath(false), true);
}

platform::Status ScriptManager::VerifyStaged(const std::vector<ManifestFile>& files) {
  platform::FileRoot data = Data();
  for (const ManifestFile& file : files) {
    auto path = data.Resolve(Join(kStagingFolder, file.name));
    if (!path.ok() || BuildFileMd5(path.value()) != file.md5) {
      return platform::Status::Error("staged " + file.name + " does not match the manifest");
    }
  }
  return platform::Status::Ok();
}

platform::Status ScriptManager::FinishUpdate() {
  platform::FileRoot data = Data();
  if (auto deleted = data.DeleteFolder(kAsideFolder); !deleted.ok()) {
    return deleted;
  }
  const bool installed = data.IsFolder(kScriptFolder);
  if (installed) {
    if (auto moved = data.Move(kScriptFolder, kAsideFolder); !moved.ok()) {
      return moved;
    }
  }
  if (auto moved = data.Move(kStagingFolder, kScriptFolder); !moved.ok()) {
    if (installed && !data.Move(kAsideFolder, kScriptFolder).ok()) {
      platform::EngineLog::Error("cannot put the installed scripts back");
    }
    return moved;
  }
  if (installed) {
    if (auto deleted = data.DeleteFolder(kAsideFolder); !deleted.ok()) {
      // The new scripts are in place; the next check clears the old copy.
      platform::EngineLog::Warning("cannot delete the old scripts: " + deleted.message());
    }
  }
  return platform::Status::Ok();
}

platform::Status ScriptManager::RecoverSwap() {
  platform::FileRoot data = Data();
  if (!data.IsFolder(kScriptFolder) && data.IsFolder(kAsideFolder)) {
    // The staging folder is only moved in after it was checked, and the installed folder only
    // moved aside after that: with both present the swap was under way and is completed.
    if (data.IsFolder(kStagingFolder) && data.Move(kStagingFolder, kScriptFolder).ok()) {
      platform::EngineLog::Warning("completed an interrupted script swap");
    } else if (auto moved = data.Move(kAsideFolder, kScriptFolder); moved.ok()) {
      platform::EngineLog::Warning("undid an interrupted script swap");
    } else {
      return moved;
    }
  }
  if (data.IsFolder(kScriptFolder)) {
    if (auto deleted = data.DeleteFolder(kAsideFolder); !deleted.ok()) {
      return deleted;
    }
  }
  // Staging that never reached the swap is incomplete.
  return data.DeleteFolder(kStagingFolder);
}

platform::Status ScriptManager::DirectoryCopy(const fs::path& source, const fs::path& destination,
                                              bool copySubDirs) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(source, error))) {
    return platform::Status::Error("Source directory does not exist or could not be found: " +
                                   source.string());
  }
  fs::create_directories(destination, error);
  if (error) {
    return platform::Status::Error("cannot create " + destination.string() + ": " +
                                   error.message());
  }
  std::vector<fs::path> folders;
  fs::directory_iterator it(source, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    // Links are not followed: the copy holds only what really is inside the folder.
    fs::file_status status = entry.symlink_status(error);
    if (fs::is_regular_file(status)) {
      fs::copy_file(entry.path(), destination / entry.path().filename(),
                    fs::copy_options::overwrite_existing, error);
      if (error) {
        return platform::Status::Error("cannot copy " + entry.path().string() + ": " +
                                       error.message());
      }
    } else if (fs::is_directory(status)) {
      folders.push_back(entry.path());
    }
  }
  if (error) {
    return platform::Status::Error("cannot read " + source.string() + ": " + error.message());
  }
  if (copySubDirs) {
    for (const fs::path& folder : folders) {
      if (auto copied = DirectoryCopy(folder, destination / folder.filename(), true);
          !copied.ok()) {
        return copied;
      }
    }
  }
  return platform::Status::Ok();
}

fs::path ScriptManager::GetLuaScriptPath(bool create, const fs::path& persistentDataPath) {
  fs::path folder =
      (persistentDataPath.empty() ? platform::Files::PersistentDataPath() : persistentDataPath) /
      kScriptFolder;
  if (create) {
    std::error_code error;
    fs::create_directories(folder, error);
  }
  return folder;
}

fs::path ScriptManager::GetLuaScriptTmpPath(bool create) {
  fs::path folder = platform::Files::PersistentDataPath() / kStagingFolder;
  if (create) {
    std::error_code error;
    fs::create_directories(folder, error);
  }
  return folder;
}

void ScriptManager::Clear() {
  if (auto deleted = Data().DeleteFolder(kScriptFolder); !deleted.ok()) {
    platform::EngineLog::Error("cannot delete the scripts: " + deleted.message());
  }
}

}  // namespace backend
