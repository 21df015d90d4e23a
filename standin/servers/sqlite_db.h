#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

// A value bound to or read from a statement.
using DbValue = std::variant<std::nullptr_t, int64_t, std::string>;
using DbRow = std::vector<DbValue>;

// A small SQLite connection: every statement takes its values as bound parameters. Statements
// are prepared once per SQL text and kept for the connection's life (callers use a fixed set of
// texts). One call at a time.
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
  // Adds a column that a file of an older version lacks; table, column and declaration are the
  // caller's fixed texts.
  bool AddColumnIfMissing(const std::string& table, const std::string& column,
                          const std::string& declaration);
  int64_t LastInsertId() const;
  int Changes() const;
  const std::string& LastError() const { return error_; }
  // Statements prepared since the connection opened.
  int64_t StatementsPrepared() const { return prepared_; }

 private:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  sqlite3_stmt* Prepared(const std::string& sql);

  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::string error_;
  int64_t prepared_ = 0;
};

int64_t AsInt(const DbValue& value);
std::string AsText(const DbValue& value);

}  // namespace standin
