#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace standin {

// The commands that set up what the stand-in servers offer, written straight into their stores
// in the data folder (a running farm-servers sees them with its next answer):
//   send-mail --player PID --content JSON [--id ID] [--from NAME] [--sent SECONDS]
//       a mail to the player (the game's mail content: "objects", "title", "content"); prints
//       its id
//   send-ad-reward --player PID --task ID
//       the confirmed reward of a watched ad, announced to the player
//   add-news --id ID --title JSON --content JSON [--type N] [--start SECONDS] [--end SECONDS]
//       a news item (title and content are JSON objects keyed by language names)
//   add-gift-code --code CODE [--mail JSON]
//       a gift code; its gift arrives as the given mail once an account exchanges it
// PID is a player id as the services server answers it ("player_id"). Returns the process's
// exit code: 0 done, 1 refused (the reason on err), 2 a usage error.
int RunServersCommand(const std::filesystem::path& dataDir, const std::string& command,
                      const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace standin
