#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "standin/servers/services_store.h"

namespace standin {

class HttpRouter;

// The services server: the API under "/api/" + the short module name, every reply the envelope
// {"code", "msg", "data"}, and the short links under "/d/". Calls that act for an account need
// the token the server issued for it: "Authorization" (the bare token) with "Uid" (the account
// id); a missing or wrong pair answers code 3.
struct ServicesOptions {
  std::string moduleShort = "sg";
  std::string gatewayHost = "127.0.0.1";
  int gatewayPort = 20002;  // the game server beside the services server
  std::string webBase;      // base URL of the web host, for the chat-group links
  // Sends the mail of an exchanged gift code to the player; false when it cannot.
  std::function<bool(uint32_t playerId, const std::string& content)> sendGift;
  // What one peer address may ask for within the window: verification codes sent, and guest
  // accounts made (further asks answer 107 and 145).
  size_t codesPerPeer = 30;
  size_t guestsPerPeer = 30;
  std::chrono::seconds peerWindow{3600};
};

void RegisterServicesRoutes(HttpRouter& server, ServicesStore& store,
                            const ServicesOptions& options);

// The configuration host: GET /{bundle}/{channel}/review.json from
// DIR/config/{bundle}/{channel}/review.json (names of letters, digits, ".", "_" and "-" only);
// without that file, a configuration with no version under review.
void RegisterConfigHostRoutes(HttpRouter& server, const std::string& dataDir);

}  // namespace standin
