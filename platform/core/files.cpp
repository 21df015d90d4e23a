#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string ErrnoText(std::string_view what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

std::string CodeText(std::string_view what, const fs::path& path, const std::error_code& code) {
  return std::string(what) + " " + path.string() + ": " + code.message();
}

bool WriteFully(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool IsInside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) {
      continue;  // a trailing separator of the root
    }
    if (p == path.end() || *p != *r) {
      return false;
    }
  }
  return true;
}

Result<std::string> ReadRange(const fs::path& path, size_t maxBytes, bool tail) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Result<std::string>::Error(ErrnoText("cannot open", path, errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Result<std::string>::Error("not a regular file: " + path.string());
  }
  const auto size = static_cast<size_t>(info.st_size);
  size_t want = size;
  if (size > maxBytes) {
    if (!tail) {
      ::close(fd);
      return Result<std::string>::Error("file larger than " + std::to_string(maxBytes) +
                                        " bytes: " + path.string());
    }
    want = maxBytes;
  }
  std::string data(want, '\0');
  size_t got = 0;
  off_t offset = static_cast<off_t>(size - want);
  while (got < want) {
    const ssize_t n = ::pread(fd, data.data() + got, want - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Result<std::string>::Error(ErrnoText("cannot read", path, error));
    }
    if (n == 0) {
      break;  // the file shrank while being read
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);
  return data;
}

// Both paths inside the root, or the first refusal.
Result<std::pair<fs::path, fs::path>> ResolveBoth(const FileRoot& root, std::string_view source,
                                                  std::string_view destination) {
  auto from = root.Resolve(source);
  if (!from.ok()) {
    return Result<std::pair<fs::path, fs::path>>::Error(from.message());
  }
  auto to = root.Resolve(destination);
  if (!to.ok()) {
    return Result<std::pair<fs::path, fs::path>>::Error(to.message());
  }
  return std::pair{std::move(from).value(), std::move(to).value()};
}

std::mutex dataPathMutex;
fs::path dataPath;  // guarded by dataPathMutex

fs::path DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr && home[0] == '/' ? home : "/tmp") / ".local" / "share";
  }
  return base / FARM_BUNDLE_ID;
}

}  // namespace

Status WriteFileAtomically(const fs::path& path, std::string_view data, bool sync, unsigned mode) {
  std::string temp = path.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    return Status::Error(ErrnoText("cannot create a temporary file for", path, errno));
  }
  auto fail = [&](std::string_view what) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Status::Error(ErrnoText(what, path, error));
  };
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    return fail("cannot set the mode of");
  }
  if (!WriteFully(fd, data)) {
    return fail("cannot write");
  }
  if (sync && ::fsync(fd) != 0) {
    return fail("cannot flush");
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Status::Error(ErrnoText("cannot write", path, error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Status::Error(ErrnoText("cannot replace", path, error));
  }
  if (sync) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
      return Status::Error(ErrnoText("cannot open the folder of", path, errno));
    }
    const bool synced = ::fsync(dirFd) == 0;
    const int error = errno;
    ::close(dirFd);
    if (!synced) {
      return Status::Error(ErrnoText("cannot flush the folder of", path, error));
    }
  }
  return Status::Ok();
}

FileRoot::FileRoot(fs::path root) : root_(std::move(root)) {}

Result<fs::path> FileRoot::Resolve(std::string_view relative) const {
  using R = Result<fs::path>;
  if (relative.empty()) {
    return R::Error("empty path");
  }
  if (relative.find('\0') != std::string_view::npos) {
    return R::Error("path holds a NUL character");
  }
  const fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_path()) {
    return R::Error("absolute path refused: " + std::string(relative));
  }
  const fs::path normal = rel.lexically_normal();
  if (normal.empty() || *normal.begin() == ".." || normal == ".") {
    return R::Error("path leaves its folder: " + std::string(relative));
  }
  const fs::path full = root_ / normal;
  // A symbolic link inside the root must not lead out of it.
  std::error_code code;
  const fs::path realRoot = fs::weakly_canonical(root_, code);
  const fs::path realFull = code ? fs::path() : fs::weakly_canonical(full, code);
  if (code || !IsInside(realFull, realRoot)) {
    return R::Error("path leaves its folder: " + std::string(relative));
  }
  return full;
}

bool FileRoot::Exists(std::string_view relative) const {
  const auto path = Resolve(relative);
  std::error_code code;
  return path.ok() && fs::exists(path.value(), code);
}

bool FileRoot::IsFolder(std::string_view relative) const {
  const auto path = Resolve(relative);
  std::error_code code;
  return path.ok() && fs::is_directory(path.value(), code);
}

Result<std::string> FileRoot::ReadAll(std::string_view relative, size_t maxBytes) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return Result<std::string>::Error(path.message());
  }
  return ReadRange(path.value(), maxBytes, false);
}

Result<std::string> FileRoot::ReadTail(std::string_view relative, size_t maxBytes) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return Result<std::string>::Error(path.message());
  }
  return ReadRange(path.value(), maxBytes, true);
}

Status FileRoot::WriteAll(std::string_view relative, std::string_view data) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return path.status();
  }
  std::error_code code;
  fs::create_directories(path.value().parent_path(), code);
  if (code) {
    return Status::Error(CodeText("cannot create the folder of", path.value(), code));
  }
  return WriteFileAtomically(path.value(), data, false);
}

Status FileRoot::Append(std::string_view relative, std::string_view data) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return path.status();
  }
  const int fd = ::open(path.value().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return Status::Error(ErrnoText("cannot open", path.value(), errno));
  }
  const bool ok = WriteFully(fd, data);
  const int error = errno;
  ::close(fd);
  return ok ? Status::Ok() : Status::Error(ErrnoText("cannot append to", path.value(), error));
}

Status FileRoot::Delete(std::string_view relative) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return path.status();
  }
  if (::unlink(path.value().c_str()) != 0 && errno != ENOENT) {
    return Status::Error(ErrnoText("cannot delete", path.value(), errno));
  }
  return Status::Ok();
}

Status FileRoot::CreateFolder(std::string_view relative) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return path.status();
  }
  std::error_code code;
  fs::create_directories(path.value(), code);
  if (code) {
    return Status::Error(CodeText("cannot create", path.value(), code));
  }
  fs::permissions(path.value(), fs::perms::owner_all, code);
  return Status::Ok();
}

Status FileRoot::DeleteFolder(std::string_view relative) const {
  const auto path = Resolve(relative);
  if (!path.ok()) {
    return path.status();
  }
  std::error_code code;
  fs::remove_all(path.value(), code);
  if (code) {
    return Status::Error(CodeText("cannot delete", path.value(), code));
  }
  return Status::Ok();
}

Status FileRoot::CopyFolder(std::string_view source, std::string_view destination) const {
  const auto paths = ResolveBoth(*this, source, destination);
  if (!paths.ok()) {
    return paths.status();
  }
  const auto& [from, to] = paths.value();
  std::error_code code;
  if (!fs::is_directory(from, code)) {
    return Status::Error("Source directory does not exist or could not be found: " + from.string());
  }
  fs::create_directories(to, code);
  if (!code) {
    // Links are copied as links, never followed out of the root.
    fs::copy(from, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks,
             code);
  }
  if (code) {
    return Status::Error(CodeText("cannot copy", from, code));
  }
  return Status::Ok();
}

Status FileRoot::Move(std::string_view source, std::string_view destination) const {
  const auto paths = ResolveBoth(*this, source, destination);
  if (!paths.ok()) {
    return paths.status();
  }
  const auto& [from, to] = paths.value();
  std::error_code code;
  if (fs::exists(fs::symlink_status(to, code))) {
    return Status::Error("destination exists: " + to.string());
  }
  fs::create_directories(to.parent_path(), code);
  fs::rename(from, to, code);
  if (code) {
    return Status::Error(CodeText("cannot move", from, code));
  }
  return Status::Ok();
}

fs::path Files::PersistentDataPath() {
  fs::path path;
  {
    std::lock_guard lock(dataPathMutex);
    if (dataPath.empty()) {
      dataPath = DefaultDataPath();
    }
    path = dataPath;
  }
  std::error_code code;
  if (fs::create_directories(path, code)) {
    fs::permissions(path, fs::perms::owner_all, code);
  }
  return path;
}

void Files::SetPersistentDataPath(fs::path path) {
  std::lock_guard lock(dataPathMutex);
  dataPath = std::move(path);
}

}  // namespace platform
