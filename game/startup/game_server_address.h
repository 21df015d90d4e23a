#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

// The game server's address as the start-up keeps it: "https://" + host + ":" + port. The host
// is a host name (letters, digits and hyphens in dot-separated labels of at most 63, at most 253
// in all), an IPv4 address or an IPv6 address (written in brackets); the port is a whole number
// from 1 to 65535. Anything else is refused, so that a gateway answer or a stored preference
// never makes a URL with another path, user or scheme.
class GameServerAddress {
 public:
  // From the gateway's reply data: "address" (text) and "port" (a number); nullopt when either
  // is missing or refused.
  static std::optional<std::string> FromGateway(const nlohmann::ordered_json& data);
  // A stored address read back; nullopt when it is not of the form above.
  static std::optional<std::string> FromStored(const std::string& stored);

  // The host in URL form (an IPv6 address in brackets), or nullopt when refused.
  static std::optional<std::string> CheckHost(const std::string& host);
  static bool IsValidPort(long long port);
};

}  // namespace game
