#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/geometry.h"
#include "platform/screen/resources.h"

namespace platform {

// A scripted pointer: one action a line, "FRAME tap X Y", "FRAME down X Y", "FRAME move X Y" or
// "FRAME up X Y", with X and Y in design units from the top-left corner of the 750 x 1334 design
// area (y down). Blank lines and lines starting with '#' are skipped. A tap is a down and an up
// in the same frame.
struct InputAction {
  enum class Kind { Tap, Down, Move, Up };
  int64_t frame = 0;
  Kind kind = Kind::Tap;
  Vec2 design;
};

class InputScript {
 public:
  // Parses the whole text; the first bad line fails it with its number.
  static ResourceResult<InputScript> Parse(std::string_view text);
  static ResourceResult<InputScript> Load(const std::string& file);

  // The actions of one frame, in script order.
  std::vector<InputAction> ActionsAt(int64_t frame) const;
  const std::vector<InputAction>& actions() const { return actions_; }

 private:
  std::vector<InputAction> actions_;
};

}  // namespace platform
