#include "game/state/legacy_user_record.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/screen/resources.h"

namespace game {
namespace {

using platform::Result;
using platform::Status;

template <typename T>
T SaturatingAdd(T value, T amount) {
  T sum{};
  if (__builtin_add_overflow(value, amount, &sum)) {
    return amount > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  }
  return sum;
}

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

std::string SqliteText(sqlite3* db, int code) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Removes a file that may be missing.
Status RemoveIfPresent(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Status::Error("cannot delete " + Quoted(path) + ": " + std::strerror(errno));
  }
  return Status::Ok();
}

// Flushes a file or a folder to the disk.
Status Flush(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    return Status::Error("cannot open " + Quoted(path) + ": " + std::strerror(errno));
  }
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  return synced ? Status::Ok()
                : Status::Error("cannot flush " + Quoted(path) + ": " + std::strerror(error));
}

// Copies every page of source into the empty database file at temp.
Status Backup(sqlite3* source, const std::filesystem::path& temp) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  SqliteConnection destination(raw);
  if (opened != SQLITE_OK) {
    return Status::Error("cannot open " + Quoted(temp) + ": " + SqliteText(raw, opened));
  }
  sqlite3_backup* backup = sqlite3_backup_init(destination.get(), "main", source, "main");
  if (backup == nullptr) {
    return Status::Error("cannot copy into " + Quoted(temp) + ": " +
                         sqlite3_errmsg(destination.get()));
  }
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
    return Status::Error("cannot copy into " + Quoted(temp) + ": " +
                         sqlite3_errmsg(destination.get()));
  }
  sqlite3* closing = destination.release();
  if (const int closed = sqlite3_close(closing); closed != SQLITE_OK) {
    sqlite3_close_v2(closing);
    return Status::Error("cannot close " + Quoted(temp) + ": " + sqlite3_errstr(closed));
  }
  return Status::Ok();
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

bool& LegacyUserRecord::isInit() {
  static bool init = false;
  return init;
}

std::optional<UserData>& LegacyUserRecord::user() {
  static std::optional<UserData> record;
  return record;
}

void LegacyUserRecord::AddCoin(int64_t c) {
  if (user()) {
    user()->Coin = SaturatingAdd(user()->Coin, c);
  }
}

void LegacyUserRecord::AddDiamond(int64_t d) {
  if (user()) {
    user()->Diamond = SaturatingAdd(user()->Diamond, d);
  }
}

void LegacyUserRecord::AddEnergy(int32_t e) {
  if (user()) {
    user()->Energy = SaturatingAdd(user()->Energy, e);
  }
}

void LegacyUserRecord::Clear() {
  user().reset();
}

void LegacyUserRecord::UpdateUserData() {}

std::string LegacyUserRecord::PathOfUserData() {
  return platform::Files::PersistentDataPath().string() + "/" + DatabaseName;
}

Status LegacyUserRecord::WriteUserData(std::string_view bytes) {
  return platform::WriteFileAtomically(PathOfUserData(), bytes, true);
}

std::filesystem::path LegacyUserRecord::PackagedDatabaseFolder() {
  return platform::Resources::Root() / "assets";
}

Status LegacyUserRecord::CopyDatabase(const std::filesystem::path& source,
                                      const std::filesystem::path& target) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(source.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection reader(raw);
  if (opened != SQLITE_OK) {
    return Status::Error("cannot read " + Quoted(source) + ": " + SqliteText(raw, opened));
  }

  std::string temp = target.string() + ".copy-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    return Status::Error("cannot create a temporary file beside " + Quoted(target) + ": " +
                         std::strerror(errno));
  }
  ::close(fd);  // made for the user alone (0600); SQLite opens it by name
  const auto discard = [&temp](Status failure) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      ::unlink((temp + suffix).c_str());
    }
    return failure;
  };
  if (Status copied = Backup(reader.get(), temp); !copied.ok()) {
    return discard(copied);
  }
  if (Status flushed = Flush(temp, O_RDONLY); !flushed.ok()) {
    return discard(flushed);
  }
  // Log files left from the file being replaced would be replayed into the copy.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (Status removed = RemoveIfPresent(target.string() + suffix); !removed.ok()) {
      return discard(removed);
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    return discard(Status::Error("cannot replace " + Quoted(target) + ": " + std::strerror(errno)));
  }
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  return Flush(folder, O_RDONLY | O_DIRECTORY);
}

Result<SqliteConnection> LegacyUserRecord::ConnectByDifficulty(int32_t diff) {
  const std::string name = std::string(DatabaseName) + (diff != 0 ? std::to_string(diff) : "");
  const std::filesystem::path path = platform::Files::PersistentDataPath() / name;
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) {
    platform::EngineLog::Log("Database not in Persistent path");
    if (Status copied = CopyDatabase(PackagedDatabaseFolder() / name, path); !copied.ok()) {
      platform::EngineLog::Error(copied.message());
      return Result<SqliteConnection>::Error(copied.message());
    }
    platform::EngineLog::Log("Database written");
  }
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  SqliteConnection connection(raw);
  if (opened != SQLITE_OK) {
    return Result<SqliteConnection>::Error("cannot open " + Quoted(path) + ": " +
                                           SqliteText(raw, opened));
  }
  return connection;
}

}  // namespace game
