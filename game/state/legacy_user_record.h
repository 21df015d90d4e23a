#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.h"

struct sqlite3;

namespace game {

// The older local player record. Nothing in the game makes one: the player state lives in the
// back end's store and in GlobalData::userData().
struct UserData {
  int32_t Id = 0;
  int64_t Coin = 0;
  int64_t Diamond = 0;
  int32_t Energy = 0;
  int32_t ObjectiveLimit = 0;
  int32_t ObjectiveIndex = 0;
  int32_t TreeCount = 0;
  int32_t Mission = 0;
  int32_t MissionValue = 0;
  int32_t ShopHunterLevel = 0;
  int64_t RefreshDate = 0;
  int32_t StoreLevel = 0;
  int64_t CoinSale = 0;
  int64_t Exp = 0;
  int32_t Level = 0;
  int32_t TreeLevel = 0;
  bool operator==(const UserData&) const = default;
};

struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
// An open SQLite connection, closed when it goes.
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;

// The legacy record and its files, part of GlobalData. No screen or flow reaches them; the
// beach game would. Main thread only.
class LegacyUserRecord {
 public:
  static constexpr const char* DatabaseName = "data";

  // Nothing reads it.
  static bool& isInit();
  // The legacy record; nothing sets it, and without one the changes below do nothing.
  static std::optional<UserData>& user();

  // Amounts saturate at the limits of their types instead of wrapping round.
  static void AddCoin(int64_t c);
  static void AddDiamond(int64_t d);
  static void AddEnergy(int32_t e);
  static void Clear();
  static void UpdateUserData();

  // "<persistent data folder>/data".
  static std::string PathOfUserData();
  // The bytes become the whole file at PathOfUserData(), by way of a temporary file renamed over
  // it: a failed write leaves the old file as it was.
  static platform::Status WriteUserData(std::string_view bytes);

  // A connection to "<persistent data folder>/data" followed by the difficulty unless it is 0
  // ("data2"). When that file is missing, the packaged copy of the same name is copied there
  // first (CopyDatabase); a copy that fails opens nothing and is the error.
  static platform::Result<SqliteConnection> ConnectByDifficulty(int32_t diff);
  // Where the packaged databases are: the "assets" folder of the resources.
  static std::filesystem::path PackagedDatabaseFolder();
  // Copies the database at source to target whole, with what its write-ahead log holds, by
  // SQLite's own backup into a temporary file beside the target that is flushed and renamed
  // over it. Any failure (a source that cannot be read or is no database, a write that fails
  // midway) leaves the target as it was and no temporary file behind. The target must not be
  // open: its old log files go with it.
  static platform::Status CopyDatabase(const std::filesystem::path& source,
                                       const std::filesystem::path& target);
};

}  // namespace game
