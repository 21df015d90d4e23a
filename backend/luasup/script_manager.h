#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/luasup/update_manifest.h"
#include "backend/luasup/version_list.h"
#include "platform/core/result.h"
#include "platform/core/task.h"

namespace backend {

// The file and network steps of the script update. Folders below the persistent data folder:
// "lua" (what the runtime loads), "tmplua" (the staging folder of one check) and "oldlua" (the
// installed scripts while a swap is under way). Main thread; the tasks run on a TaskScheduler.
class ScriptManager {
 public:
  using UpdateItem = backend::UpdateItem;
  using OnFail = std::function<void(const std::string& error)>;

  static constexpr std::string_view kScriptFolder = "lua";
  static constexpr std::string_view kStagingFolder = "tmplua";
  static constexpr std::string_view kAsideFolder = "oldlua";
  static constexpr std::string_view kVersionFile = "codeversion.lua.out";

  // Reads the installed version, fetches the list at url (2 s when scripts are installed, 30 s
  // when none are) and hands over what SelectVersion chose for appVersion. A failed request, a
  // rejected list or a list where no line fits call onFail.
  static platform::Task GetSuitableVersion(std::string url, DecimalVersion appVersion,
                                           std::function<void(const VersionChoice&)> onVersion,
                                           OnFail onFail);
  // Fetches and checks the manifest at url.
  static platform::Task FetchUpdateInfos(std::string url,
                                         std::function<void(std::vector<ManifestFile>)> onInfos,
                                         OnFail onFail);
  // Fetches one file below baseUrl (the version's folder) and writes it into the staging
  // folder. Bytes whose MD5 differs from the entry, and a write that fails, call onFail.
  static platform::Task Update(std::string baseUrl, ManifestFile item,
                               std::function<void()> onComplete, OnFail onFail);
  // Fetches a bare version number (30 s).
  static platform::Task GetLatestVersion(std::string url, std::function<void(uint32_t)> onVersion,
                                         OnFail onFail);

  // The installed version: the version file less its first 15 characters ("config.version="),
  // as an unsigned 32-bit number; 0 when missing or not such a number.
  static uint32_t GetLocalLuaVersion();
  // Whether the installed copy of the file differs from the entry.
  static bool NeedUpdate(const ManifestFile& item);
  // MD5 of the file as 32 lowercase hexadecimal digits; empty when it cannot be read.
  static std::string BuildFileMd5(const std::filesystem::path& filename);
  // The 16 digest bytes as 32 lowercase hexadecimal digits.
  static std::string FormatMd5(std::string_view digest);
  static std::string Md5Hex(std::string_view data);
  static std::string UrlCombine(std::string_view url1, std::string_view url2);

  // Makes the staging folder a fresh copy of the script folder (created when missing).
  static platform::Status BeginUpdate();
  // Checks the staged copy of every manifest entry against its md5.
  static platform::Status VerifyStaged(const std::vector<ManifestFile>& files);
  // Swaps the staging folder in: the installed folder is moved aside, the staging folder moved
  // into its place, then the old one deleted; a failed move puts the old folder back.
  static platform::Status FinishUpdate();
  // Completes or undoes a swap that a crash interrupted, and drops a staging folder left over.
  // Call only while no check runs.
  static platform::Status RecoverSwap();
  static platform::Status DirectoryCopy(const std::filesystem::path& source,
                                        const std::filesystem::path& destination, bool copySubDirs);
  // The script and staging folders; created first when create is set. An empty
  // persistentDataPath means the app's own.
  static std::filesystem::path GetLuaScriptPath(
      bool create, const std::filesystem::path& persistentDataPath = {});
  static std::filesystem::path GetLuaScriptTmpPath(bool create);
  // Deletes the script folder with its contents.
  static void Clear();
};

}  // namespace backend
