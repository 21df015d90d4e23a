/*
 * Runs SQL with bound values on one SQLite connection and returns the rows as DbValue variants.
 * Statements go through Query, which takes a compiled one from the cache, binds, steps and resets
 * it. Failures come back as nullopt or false with the reason in error_. The cache and error_ have
 * no lock here, so threads sharing an object must take turns, as AddRealName does with its mutex.
 */
#include "standin/servers/sqlite_db.h"

#include <sqlite3.h>

namespace standin {
namespace {

// SQLite numbers parameters from 1, so params[0] goes to index 1. More values than placeholders
// fail; placeholders left over read as NULL.
bool Bind(sqlite3_stmt* stmt, const std::vector<DbValue>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (std::holds_alternative<int64_t>(params[i])) {
      rc = sqlite3_bind_int64(stmt, index, std::get<int64_t>(params[i]));
    } else if (std::holds_alternative<std::string>(params[i])) {
      const auto& text = std::get<std::string>(params[i]);
      rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(stmt, index);
    }
    if (rc != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::filesystem::path& file, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    *error = db != nullptr ? sqlite3_errmsg(db) : "cannot open database";
    // A failed open usually still yields a handle, which must be closed, but only after its
    // message is copied.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 2 seconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db, 2000);
  return std::unique_ptr<SqliteDb>(new SqliteDb(db));
}

SqliteDb::~SqliteDb() {
  // sqlite3_close refuses to close while statements remain, so they are finalized first.
  for (auto& [sql, stmt] : statements_) {
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db_);
}

// The cache is keyed by the exact SQL text and keeps entries until destruction, so varying values
// belong in params.
sqlite3_stmt* SqliteDb::Prepared(const std::string& sql) {
  if (auto it = statements_.find(sql); it != statements_.end()) {
    return it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  ++prepared_;
  // Text without a statement, such as a lone comment, compiles to null without an error code.
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK || stmt == nullptr) {
    error_ = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  statements_.emplace(sql, stmt);
  return stmt;
}

std::optional<std::vector<DbRow>> SqliteDb::Query(const std::string& sql,
                                                  const std::vector<DbValue>& params) {
  sqlite3_stmt* stmt = Prepared(sql);
  if (stmt == nullptr) {
    return std::nullopt;
  }
  // Left ready for the next use however this one ends.
  struct Reset {
    sqlite3_stmt* stmt;
    // A statement still mid-step would reject new bindings.
    ~Reset() {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  } reset{stmt};
  if (!Bind(stmt, params)) {
    error_ = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  std::vector<DbRow> rows;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    DbRow row;
    for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
      switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, column)));
          break;
        case SQLITE_NULL:
          row.emplace_back(nullptr);
          break;
        default: {
          // Reals and blobs land here too. The text call comes first because it may convert the
          // value, and the byte count must match the result.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
          row.emplace_back(std::string(text != nullptr ? text : "",
                                       static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  // An error midway discards the rows already read; a statement that yields none returns an empty
  // vector, not nullopt.
  if (rc != SQLITE_DONE) {
    error_ = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  return rows;
}

bool SqliteDb::Exec(const std::string& sql, const std::vector<DbValue>& params) {
  return Query(sql, params).has_value();
}

bool SqliteDb::AddColumnIfMissing(const std::string& table, const std::string& column,
                                  const std::string& declaration) {
  auto columns = Query("SELECT name FROM pragma_table_info(?)", {table});
  if (!columns) {
    return false;
  }
  for (const DbRow& row : *columns) {
    if (AsText(row[0]) == column) {
      return true;
    }
  }
  // Names cannot be bound as parameters, hence the joined text. A missing table lists no columns
  // and fails here.
  return Exec("ALTER TABLE " + table + " ADD COLUMN " + column + " " + declaration);
}

int64_t SqliteDb::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}
int SqliteDb::Changes() const {
  return sqlite3_changes(db_);
}

// No conversion: text "7" gives 0, as NULL does.
int64_t AsInt(const DbValue& value) {
  return std::holds_alternative<int64_t>(value) ? std::get<int64_t>(value) : 0;
}

std::string AsText(const DbValue& value) {
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "";
}

}  // namespace standin
