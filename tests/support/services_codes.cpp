#include "tests/support/services_codes.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testing_support {
namespace {

class Db {
 public:
  explicit Db(const std::filesystem::path& dataDir) {
    const std::string file = (dataDir / "services.db").string();
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + file);
    }
    sqlite3_busy_timeout(db_, 2000);
  }
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Runs sql with the two texts bound; the first column of the first row, if any.
  std::optional<int64_t> Run(const char* sql, const std::string& a, const std::string& b) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_bind_text(statement, 1, a.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, b.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<int64_t> value;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
      value = sqlite3_column_int64(statement, 0);
    } else if (step != SQLITE_DONE) {
      sqlite3_finalize(statement);
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

std::optional<int64_t> StoredVerificationCode(const std::filesystem::path& dataDir,
                                              const std::string& address,
                                              const std::string& usage) {
  return Db(dataDir).Run("SELECT code FROM codes WHERE address = ? AND usage = ?", address, usage);
}

void ExpireVerificationCode(const std::filesystem::path& dataDir, const std::string& address,
                            const std::string& usage) {
  Db(dataDir).Run("UPDATE codes SET expires = 0 WHERE address = ? AND usage = ?", address, usage);
}

}  // namespace testing_support
