#include "tests/support/services_records.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testing_support {
namespace {

// The text columns of the first row of a query on one account, or nullopt.
std::optional<std::pair<std::string, std::string>> Row(const std::filesystem::path& dataDir,
                                                       const char* sql, uint32_t userId) {
  const std::string file = (dataDir / "services.db").string();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file);
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    const std::string why = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error(why);
  }
  sqlite3_bind_int64(statement, 1, userId);
  std::optional<std::pair<std::string, std::string>> row;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    auto text = [statement](int column) {
      const unsigned char* value = sqlite3_column_text(statement, column);
      return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    row.emplace(text(0), sqlite3_column_count(statement) > 1 ? text(1) : std::string());
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return row;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> StoredRealName(
    const std::filesystem::path& dataDir, uint32_t userId) {
  return Row(dataDir, "SELECT id_number, real_name FROM real_names WHERE user_id = ?", userId);
}

std::string StoredMobile(const std::filesystem::path& dataDir, uint32_t userId) {
  const auto row = Row(dataDir, "SELECT mobile FROM accounts WHERE user_id = ?", userId);
  return row ? row->first : std::string();
}

}  // namespace testing_support
