#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "protocol/player_db_data.pb.h"
#include "standin/servers/game_store.h"

namespace e2e {

// The two stores of an end-to-end run, read and changed between runs of farm (or, for the
// server's, while farm-servers runs: the store is a database file that both may open).

// The player record in the client folder's store; a test failure when there is none.
protocol::Player ClientRecord(const std::filesystem::path& clientDir);
// Empties the client's store of its record and operations, so that its next start takes the
// game server's record.
void ForgetClientRecord(const std::filesystem::path& clientDir);

// The game server's record of the player (empty when it holds none).
protocol::Player ServerRecord(const std::filesystem::path& serversDir, uint32_t pid);
// Changes the game server's record of the player; false (with a test failure) when it cannot.
bool ChangeServerRecord(const std::filesystem::path& serversDir, uint32_t pid,
                        const std::function<void(protocol::Player&)>& change);
// The operations the game server stored for the player, oldest first.
std::vector<standin::GameOp> ServerOps(const std::filesystem::path& serversDir, uint32_t pid);

}  // namespace e2e
