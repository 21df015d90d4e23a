#pragma once

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Node;
}

namespace ui {

// One mark of the chain being drawn, in the board's coordinates: a round marker at a piece, or
// a bar from one piece to the next. Both are the same 64-unit picture, scaled down: a marker
// shows 20 units across, a bar is as long as the distance plus 10 and 10 thick. Main thread.
class LineUI : public platform::Component {
 public:
  // A marker centred on the point.
  void Build(platform::Vec2 point);
  // A bar from p1 to p2, centred midway and turned along the direction from p1 to p2.
  void Build(platform::Vec2 p1, platform::Vec2 p2);
};

// The chain-mark template "Prefabs/UI/LineUI".
constexpr const char* kLineUITemplate = "Prefabs/UI/LineUI";
platform::Node* BuildLineUITemplate(platform::Node* parent);

}  // namespace ui
