#pragma once

#include <string>
#include <vector>

namespace platform {
class Node;
}

namespace gallery {

// What a player would notice on a drawn canvas, one message per fault, naming the node's path:
// - a node that draws something (an enabled graphic with some opacity: an image, a text that
//   is not empty) and that no mask hides entirely lies outside the canvas (more than half a
//   unit), unless it is in the subtree of a node whose path ends with one of `overflow`;
// - a text whose lines, as drawn at its box's width, are wider or taller than the box (half a
//   unit of tolerance), or a word broken between its letters because it is wider than a line.
std::vector<std::string> FindLayoutProblems(platform::Node* canvas,
                                            const std::vector<std::string>& overflow);

}  // namespace gallery
