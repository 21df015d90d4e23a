// Records that belong to one account: its zones (a trigger removes them with the account) and
// its real-name record.
#include "standin/servers/services_store.h"

namespace standin {
namespace {

// IF NOT EXISTS lets both statements run again on a database that already has them. The trigger
// hangs on the accounts table, so that table must exist before this list is run.
const char* kRecordSchema[] = {
    "CREATE TABLE IF NOT EXISTS account_zones (user_id INTEGER NOT NULL, name TEXT NOT NULL, "
    "open INTEGER NOT NULL, PRIMARY KEY (user_id, name))",
    "CREATE TRIGGER IF NOT EXISTS account_zones_go_with_the_account AFTER DELETE ON accounts "
    "BEGIN DELETE FROM account_zones WHERE user_id = old.user_id; END",
};

}  // namespace

bool ServicesStore::CreateRecordSchema(std::string* error) {
  for (const char* sql : kRecordSchema) {
    if (!db_->Exec(sql)) {
      *error = db_->LastError();
      return false;
    }
  }
  return true;
}

// An account without rows of its own gets the published list, and so does one whose query fails,
// since value_or turns that into no rows.
std::vector<std::pair<std::string, bool>> ServicesStore::AccountZones(uint32_t userId) {
  std::vector<std::pair<std::string, bool>> zones;
  {
    // The inner block ends the lock before Zones() is called: mutex_ is not recursive, so a callee
    // locking it again would hang.
    std::lock_guard lock(mutex_);
    auto rows = db_->Query("SELECT name, open FROM account_zones WHERE user_id = ? ORDER BY name",
                           {static_cast<int64_t>(userId)});
    for (const auto& row : rows.value_or(std::vector<DbRow>{})) {
      zones.emplace_back(AsText(row[0]), AsInt(row[1]) != 0);
    }
  }
  return zones.empty() ? Zones() : zones;
}

// Replaces the whole list; an empty one puts the account back on the published zones. If a name
// comes twice, the later entry wins: {a, true}, {a, false} leaves a closed.
void ServicesStore::SetAccountZones(uint32_t userId,
                                    const std::vector<std::pair<std::string, bool>>& zones) {
  std::lock_guard lock(mutex_);
  const DbValue id = static_cast<int64_t>(userId);
  db_->Exec("DELETE FROM account_zones WHERE user_id = ?", {id});
  for (const auto& [name, open] : zones) {
    db_->Exec("INSERT OR REPLACE INTO account_zones VALUES (?, ?, ?)",
              {id, name, static_cast<int64_t>(open ? 1 : 0)});
  }
}

bool ServicesStore::AddRealName(uint32_t userId, const std::string& idNumber,
                                const std::string& realName) {
  std::lock_guard lock(mutex_);
  if (!db_->Exec("INSERT INTO real_names VALUES (?, ?, ?) ON CONFLICT (user_id) DO NOTHING",
                 {static_cast<int64_t>(userId), idNumber, realName})) {
    return false;
  }
  // A conflict counts as success but changes 0 rows, which tells an existing record from a new
  // one. The count belongs to the connection, so it is read under the same lock.
  return db_->Changes() == 1;
}

}  // namespace standin
