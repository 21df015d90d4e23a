#pragma once

namespace platform {
class Node;
}

namespace game {

// A small scene under the canvas: sky, ground, drifting clouds, a fruit tree, the game's name and
// a button that turns the sky to evening and back, its texts in the language in force. It
// stands in for the start-up until the title screen exists.
void ShowStartScene(platform::Node* canvas);

}  // namespace game
