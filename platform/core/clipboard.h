#pragma once

#include <functional>
#include <string>

namespace platform {

// The clipboard. In-process until a window layer connects the system's clipboard with
// SetBackend. Any thread.
class Clipboard {
 public:
  static std::string Text();
  static void SetText(std::string text);

  // Routes Text and SetText to another clipboard; empty functions go back to the in-process one.
  static void SetBackend(std::function<std::string()> read,
                         std::function<void(const std::string&)> write);
};

}  // namespace platform
