#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace platform {

// Files kept inside one root folder. Every path is relative to the root, with "/" between
// folder names; a path is refused (an error result, nothing touched) when it is empty or
// absolute, holds a NUL character, climbs out of the root with "..", or runs through a symbolic
// link that leads outside. Files written here are readable by the user alone (mode 0600),
// folders 0700. Any thread; operations on one file from several threads need the caller's lock.
class FileRoot {
 public:
  static constexpr size_t kDefaultMaxRead = 64u << 20;

  explicit FileRoot(std::filesystem::path root);
  const std::filesystem::path& Root() const { return root_; }

  // The full path of a relative path, or why it is refused.
  Result<std::filesystem::path> Resolve(std::string_view relative) const;

  bool Exists(std::string_view relative) const;  // false for a refused path
  bool IsFolder(std::string_view relative) const;

  // The whole file; a file larger than maxBytes is an error.
  Result<std::string> ReadAll(std::string_view relative, size_t maxBytes = kDefaultMaxRead) const;
  // The last maxBytes bytes of the file (all of it when shorter).
  Result<std::string> ReadTail(std::string_view relative, size_t maxBytes) const;
  // Replaces the file as a whole (a temporary file renamed over it: a reader sees the old or the
  // new content, never a mixture); creates missing parent folders.
  Status WriteAll(std::string_view relative, std::string_view data) const;
  // Appends, creating the file (not its folders) when missing.
  Status Append(std::string_view relative, std::string_view data) const;
  Status Delete(std::string_view relative) const;  // a file; a missing one is not an error

  Status CreateFolder(std::string_view relative) const;  // with missing parents
  Status DeleteFolder(std::string_view relative) const;  // with contents; missing is not an error
  // Copies the folder with its files and sub-folders into destination (created when missing),
  // replacing files of the same name. A missing source is an error.
  Status CopyFolder(std::string_view source, std::string_view destination) const;
  // Renames a file or folder; the destination must not exist.
  Status Move(std::string_view source, std::string_view destination) const;

 private:
  std::filesystem::path root_;
};

// Writes a whole file by way of a temporary file in the same folder that is renamed over it,
// with the given mode. With sync set, the data and the rename are flushed to the disk first
// (fsync of the file and of its folder), so that a crash leaves the old or the new file whole.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view data, bool sync,
                           unsigned mode = 0600);

// The app's persistent data folder (created on first use): set by the program from --data, by
// tests to a temporary folder; by default $XDG_DATA_HOME (or ~/.local/share) followed by the
// bundle identifier. Any thread.
class Files {
 public:
  static std::filesystem::path PersistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);
  static FileRoot PersistentData() { return FileRoot(PersistentDataPath()); }
};

}  // namespace platform
