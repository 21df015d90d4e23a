/*
 * Builds the game server's address from a gateway reply, or takes a stored one apart and checks it
 * again. Both ways put the host through CheckHost and the port through IsValidPort, and give
 * nullopt at the first part that fails. No state is kept, so the calls need no order.
 */
#include "game/startup/game_server_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;
constexpr const char* kScheme = "https://";

bool IsHostName(const std::string& host) {
  if (host.empty() || host.size() > kMaxHostLength) {
    return false;
  }
  size_t start = 0;
  // The bound includes host.size() so that a trailing dot is seen: "a." gives the label "a", then
  // an empty label at position 2, which is refused.
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string::npos) {
      end = host.size();
    }
    const std::string label = host.substr(start, end - start);
    if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' ||
        label.back() == '-') {
      return false;
    }
    if (!std::all_of(label.begin(), label.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; })) {
      return false;
    }
    start = end + 1;
  }
  // A name of digits and dots only is an IPv4 address or nothing.
  return !std::all_of(host.begin(), host.end(),
                      [](unsigned char c) { return std::isdigit(c) != 0 || c == '.'; });
}

bool IsIpv4(const std::string& host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

bool IsIpv6(const std::string& host) {
  in6_addr address{};
  return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

}  // namespace

bool GameServerAddress::IsValidPort(long long port) {
  return port >= 1 && port <= 65535;
}

std::optional<std::string> GameServerAddress::CheckHost(const std::string& host) {
  if (IsIpv4(host) || IsHostName(host)) {
    return host;
  }
  if (IsIpv6(host)) {
    return "[" + host + "]";
  }
  return std::nullopt;
}

std::optional<std::string> GameServerAddress::FromGateway(const nlohmann::ordered_json& data) {
  if (!data.is_object()) {
    return std::nullopt;
  }
  const auto address = data.find("address");
  const auto port = data.find("port");
  if (address == data.end() || !address->is_string() || port == data.end() || !port->is_number()) {
    return std::nullopt;
  }
  long long portNumber = 0;
  if (port->is_number_float()) {
    const double value = port->get<double>();
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined. 7000.0 passes, 7000.5 does not.
    if (!std::isfinite(value) || value != std::floor(value) || value < 1 || value > 65535) {
      return std::nullopt;
    }
    portNumber = static_cast<long long>(value);
  } else if (port->is_number_unsigned()) {
    const auto value = port->get<unsigned long long>();
    if (value > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
      return std::nullopt;
    }
    portNumber = static_cast<long long>(value);
  } else {
    portNumber = port->get<long long>();
  }
  const auto host = CheckHost(address->get<std::string>());
  if (!host || !IsValidPort(portNumber)) {
    return std::nullopt;
  }
  return kScheme + *host + ":" + std::to_string(portNumber);
}

std::optional<std::string> GameServerAddress::FromStored(const std::string& stored) {
  const std::string scheme = kScheme;
  if (stored.rfind(scheme, 0) != 0) {
    return std::nullopt;
  }
  const std::string hostPort = stored.substr(scheme.size());
  // The last colon is the port's, so "[::1]:443" splits into "[::1]" and "443".
  const size_t colon = hostPort.rfind(':');
  // The port text must have one to five characters, which also keeps std::stoll below from
  // overflowing.
  if (colon == std::string::npos || colon + 1 >= hostPort.size() || colon + 6 < hostPort.size()) {
    return std::nullopt;
  }
  const std::string portText = hostPort.substr(colon + 1);
  // std::stoll would accept a sign or leading spaces, so only digits may reach it. A leading zero
  // is refused because FromGateway never writes one.
  if (!std::all_of(portText.begin(), portText.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; }) ||
      portText.front() == '0') {
    return std::nullopt;
  }
  std::string host = hostPort.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (!IsIpv6(host)) {
      return std::nullopt;
    }
  } else if (!CheckHost(host) || IsIpv6(host)) {
    // CheckHost accepts a bare IPv6 address, but in a stored address it must stand in brackets.
    return std::nullopt;
  }
  if (!IsValidPort(std::stoll(portText))) {
    return std::nullopt;
  }
  return stored;
}

}  // namespace game
