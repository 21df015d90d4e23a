#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace platform {

// Opens a web page with the desktop's handler (xdg-open, given the address as its one argument,
// never through a shell). Only http and https addresses with a host are opened; anything else,
// or an address holding spaces or control characters, is refused. Any thread.
class UrlOpener {
 public:
  static Status Open(std::string_view url);
  // Whether Open would accept the address.
  static Status Check(std::string_view url);

  // Replaces the desktop's handler (tests record the addresses); empty restores it. The check
  // still runs first.
  static void SetHandler(std::function<Status(const std::string& url)> handler);
};

}  // namespace platform
