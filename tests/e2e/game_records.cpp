#include "tests/e2e/game_records.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

namespace e2e {
namespace {

std::filesystem::path ClientStore(const std::filesystem::path& clientDir) {
  return clientDir / "logic_data/qv.db";
}

std::unique_ptr<standin::GameStore> OpenServerStore(const std::filesystem::path& serversDir) {
  std::string error;
  auto store = standin::GameStore::Open(serversDir, &error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

}  // namespace

protocol::Player ClientRecord(const std::filesystem::path& clientDir) {
  protocol::Player player;
  sqlite3* db = nullptr;
  const std::filesystem::path file = ClientStore(clientDir);
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    ADD_FAILURE() << "no client store at " << file;
    sqlite3_close(db);
    return player;
  }
  sqlite3_stmt* row = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT Data FROM Player LIMIT 1", -1, &row, nullptr) == SQLITE_OK &&
      sqlite3_step(row) == SQLITE_ROW) {
    EXPECT_TRUE(player.ParseFromArray(sqlite3_column_blob(row, 0), sqlite3_column_bytes(row, 0)));
  } else {
    ADD_FAILURE() << "no record in the client's store";
  }
  sqlite3_finalize(row);
  sqlite3_close(db);
  return player;
}

void ForgetClientRecord(const std::filesystem::path& clientDir) {
  sqlite3* db = nullptr;
  const std::filesystem::path file = ClientStore(clientDir);
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DELETE FROM Player; DELETE FROM OpLog;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

protocol::Player ServerRecord(const std::filesystem::path& serversDir, uint32_t pid) {
  protocol::Player player;
  auto store = OpenServerStore(serversDir);
  if (auto stored = store ? store->Player(pid) : std::nullopt) {
    EXPECT_TRUE(player.ParseFromString(stored->record));
  }
  return player;
}

bool ChangeServerRecord(const std::filesystem::path& serversDir, uint32_t pid,
                        const std::function<void(protocol::Player&)>& change) {
  auto store = OpenServerStore(serversDir);
  std::optional<standin::GamePlayer> stored = store ? store->Player(pid) : std::nullopt;
  protocol::Player player;
  if (!stored || !player.ParseFromString(stored->record)) {
    ADD_FAILURE() << "the game server holds no record of player " << pid;
    return false;
  }
  change(player);
  stored->record = player.SerializeAsString();
  const bool committed = store->Commit(pid, *stored, {});
  EXPECT_TRUE(committed);
  return committed;
}

std::vector<standin::GameOp> ServerOps(const std::filesystem::path& serversDir, uint32_t pid) {
  auto store = OpenServerStore(serversDir);
  return store ? store->Ops(pid) : std::vector<standin::GameOp>{};
}

}  // namespace e2e
