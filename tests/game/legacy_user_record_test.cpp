#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game/state/global_data.h"
#include "game/state/global_enum.h"
#include "platform/core/files.h"
#include "platform/screen/resources.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::GlobalData;
using game::SqliteConnection;
using game::UserData;

constexpr int kRows = 1500;
constexpr rlim_t kSmallLimit = 48 * 1024;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// The rows of table t as "count:sum of lengths:max id", or the error.
std::string Contents(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*), total(length(text)), max(id) FROM t", -1, &statement,
                         nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  std::string out = "no row";
  if (sqlite3_step(statement) == SQLITE_ROW) {
    out = std::to_string(sqlite3_column_int64(statement, 0)) + ":" +
          std::to_string(sqlite3_column_int64(statement, 1)) + ":" +
          std::to_string(sqlite3_column_int64(statement, 2));
  }
  sqlite3_finalize(statement);
  return out;
}

std::string Contents(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection connection(db);
  return Contents(db);
}

std::string Expected(int rows, int textLength) {
  return std::to_string(rows) + ":" + std::to_string(rows * textLength) + ":" +
         std::to_string(rows);
}

// A database in write-ahead-log mode whose rows are all still in the log: the main file holds
// only the empty table.
void MakeWalDatabase(const fs::path& path, int rows, char fill) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  SqliteConnection connection(db);
  int off = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
  Exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
  Exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, text TEXT)");
  Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  Exec(db, "BEGIN");
  for (int i = 1; i <= rows; ++i) {
    Exec(db, "INSERT INTO t(id, text) VALUES(" + std::to_string(i) + ", '" +
                 std::string(100, fill) + "')");
  }
  Exec(db, "COMMIT");
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class LegacyUserRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data());
    fs::create_directories(packaged());
    platform::Files::SetPersistentDataPath(data());
    originalRoot_ = platform::Resources::Root();
    platform::Resources::SetRoot(dir_.path() / "resources");
    GlobalData::user().reset();
  }
  void TearDown() override {
    platform::Resources::SetRoot(originalRoot_);
    GlobalData::user().reset();
  }
  fs::path data() const { return dir_.path() / "data"; }
  fs::path packaged() const { return dir_.path() / "resources" / "assets"; }

  testing_support::TempDir dir_;
  fs::path originalRoot_;
  platform_test::LogCapture log_;
};

TEST_F(LegacyUserRecordTest, TheRecordChangesOnlyWhenThereIsOne) {
  EXPECT_FALSE(GlobalData::isInit());
  GlobalData::AddCoin(5);
  GlobalData::AddDiamond(5);
  GlobalData::AddEnergy(5);
  EXPECT_FALSE(GlobalData::user().has_value());

  UserData record;
  record.Id = 3;
  record.Coin = 100;
  record.Diamond = 7;
  record.Energy = 1;
  GlobalData::user() = record;
  GlobalData::AddCoin(-40);
  GlobalData::AddDiamond(5);
  GlobalData::AddEnergy(-1);
  GlobalData::UpdateUserData();
  record.Coin = 60;
  record.Diamond = 12;
  record.Energy = 0;
  EXPECT_EQ(GlobalData::user(), record);

  // Amounts stop at their limits instead of wrapping round to the other sign.
  GlobalData::AddCoin(std::numeric_limits<int64_t>::max());
  GlobalData::AddDiamond(std::numeric_limits<int64_t>::min());
  GlobalData::AddDiamond(std::numeric_limits<int64_t>::min());
  GlobalData::AddEnergy(std::numeric_limits<int32_t>::max());
  GlobalData::AddEnergy(1);
  EXPECT_EQ(GlobalData::user()->Coin, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(GlobalData::user()->Diamond, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(GlobalData::user()->Energy, std::numeric_limits<int32_t>::max());

  GlobalData::Clear();
  EXPECT_FALSE(GlobalData::user().has_value());
}

TEST_F(LegacyUserRecordTest, TheUserFileIsReplacedWholeOrNotAtAll) {
  EXPECT_EQ(GlobalData::PathOfUserData(), data().string() + "/data");
  const std::string first("record\0with\xff bytes", 18);
  ASSERT_TRUE(GlobalData::WriteUserData(first).ok());
  EXPECT_EQ(ReadFile(data() / "data"), first);
  ASSERT_TRUE(GlobalData::WriteUserData("short").ok());
  EXPECT_EQ(ReadFile(data() / "data"), "short");

  {
    testing_support::FileSizeLimit limit(kSmallLimit);
    EXPECT_FALSE(GlobalData::WriteUserData(std::string(4 * kSmallLimit, 'x')).ok());
  }
  EXPECT_EQ(ReadFile(data() / "data"), "short");
  EXPECT_EQ(FileNames(data()), std::vector<std::string>{"data"});
}

TEST_F(LegacyUserRecordTest, ThePackagedDatabaseIsCopiedWithWhatItsLogHolds) {
  struct Case {
    int32_t difficulty;
    const char* name;
  };
  const Case cases[] = {{0, "data"}, {2, "data2"}, {3, "data3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWalDatabase(packaged() / c.name, kRows, 'a');
    ASSERT_TRUE(fs::exists(packaged() / (std::string(c.name) + "-wal")));
    // The main file alone has none of the rows.
    const fs::path mainOnly = dir_.path() / "main-only";
    fs::copy_file(packaged() / c.name, mainOnly, fs::copy_options::overwrite_existing);
    EXPECT_EQ(Contents(mainOnly), "0:0:0");

    platform_test::LogCapture log;
    auto connection = GlobalData::ConnectByDifficulty(c.difficulty);
    ASSERT_TRUE(connection.ok()) << connection.message();
    EXPECT_EQ(Contents(connection.value().get()), Expected(kRows, 100));
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].text, "Database not in Persistent path");
    EXPECT_EQ(log.Messages()[1].text, "Database written");

    // Once there, the copy is the player's: it opens as it is, read and written.
    Exec(connection.value().get(), "INSERT INTO t(id, text) VALUES(99999, 'mine')");
    connection.value().reset();
    platform_test::LogCapture again;
    auto reopened = GlobalData::ConnectByDifficulty(c.difficulty);
    ASSERT_TRUE(reopened.ok()) << reopened.message();
    EXPECT_EQ(Contents(reopened.value().get()),
              std::to_string(kRows + 1) + ":" + std::to_string(kRows * 100 + 4) + ":99999");
    EXPECT_TRUE(again.Messages().empty());
  }
}

TEST_F(LegacyUserRecordTest, ACopyThatCannotBeReadWritesNothing) {
  WriteFile(packaged() / "data1", "this is no database, just some text that is long enough");
  for (int32_t difficulty : {1, 4}) {  // not a database; no packaged file at all
    platform_test::LogCapture log;
    auto connection = GlobalData::ConnectByDifficulty(difficulty);
    EXPECT_FALSE(connection.ok());
    EXPECT_EQ(log.Count(platform::LogType::Error), 1) << difficulty;
    EXPECT_TRUE(FileNames(data()).empty()) << testing::PrintToString(FileNames(data()));
  }
}

TEST_F(LegacyUserRecordTest, AnInterruptedCopyLeavesTheTargetAsItWas) {
  MakeWalDatabase(packaged() / "data2", kRows, 'b');
  const fs::path target = data() / "copy";
  WriteFile(target, "old content");
  {
    testing_support::FileSizeLimit limit(kSmallLimit);
    EXPECT_FALSE(GlobalData::CopyDatabase(packaged() / "data2", target).ok());
    // Through the game's own entry: no file, no connection.
    EXPECT_FALSE(GlobalData::ConnectByDifficulty(2).ok());
  }
  EXPECT_EQ(ReadFile(target), "old content");
  EXPECT_EQ(FileNames(data()), std::vector<std::string>{"copy"});

  ASSERT_TRUE(GlobalData::CopyDatabase(packaged() / "data2", target).ok());
  EXPECT_EQ(Contents(target), Expected(kRows, 100));
  EXPECT_TRUE(GlobalData::ConnectByDifficulty(2).ok());
}

TEST_F(LegacyUserRecordTest, LogFilesLeftFromAnOlderDatabaseDoNotLeakIntoTheCopy) {
  MakeWalDatabase(packaged() / "data2", 10, 'p');
  // An older database at the target whose main file went, leaving its log behind.
  MakeWalDatabase(data() / "data2", kRows, 'o');
  fs::remove(data() / "data2");
  ASSERT_TRUE(fs::exists(data() / "data2-wal"));

  auto connection = GlobalData::ConnectByDifficulty(2);
  ASSERT_TRUE(connection.ok()) << connection.message();
  EXPECT_EQ(Contents(connection.value().get()), Expected(10, 100));
}

TEST(GlobalEnumTest, QualityColours) {
  using Quality = game::GlobalEnum::QualityType;
  const std::pair<Quality, sdk::Color> cases[] = {
      {Quality::Common, {1, 1, 1, 1}},
      {Quality::Rare, {0, 128 / 255.0f, 1, 1}},
      {Quality::Legendary, {1, 128 / 255.0f, 0, 1}},
      {Quality::None, {0.5f, 0.5f, 0.5f, 1}},
      {Quality::All, {0.5f, 0.5f, 0.5f, 1}},
      {static_cast<Quality>(9), {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const auto& [quality, colour] : cases) {
    EXPECT_EQ(game::GlobalEnum::color(quality), colour) << static_cast<int>(quality);
  }
  EXPECT_EQ(static_cast<int>(game::GlobalEnum::DifficultyType::DifficultyHard), 3);
}

}  // namespace
