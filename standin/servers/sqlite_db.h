#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace standin {

// A value bound to or read from a statement.
using DbValue = std::variant<std::nullptr_t, int64_t, std::string>;
using DbRow = std::vector<DbValue>;

// A small SQLite connection: every statement takes its values as bound parameters.
class SqliteDb {
 public:
  // nullptr with *error set when the file cannot be opened.
  static std::unique_ptr<SqliteDb> Open(const std::filesystem::path& file, std::string* error);
  ~SqliteDb();

  // Runs one statement; false on failure (the message in LastError).
  bool Exec(const std::string& sql, const std::vector<DbValue>& params = {});
  // Runs a query and returns its rows; nullopt on failure.
  std::optional<std::vector<DbRow>> Query(const std::string& sql,
                                          const std::vector<DbValue>& params = {});
  int64_t LastInsertId() const;
  int Changes() const;
  const std::string& LastError() const { return error_; }

 private:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::string error_;
};

int64_t AsInt(const DbValue& value);
std::string AsText(const DbValue& value);

}  // namespace standin
