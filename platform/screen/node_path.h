#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/geometry.h"

namespace platform {

class Node;

// Nodes named the way scripts and tests name them: the names from below the root down to the
// node, joined by "/" ("ZylSDKInit/guestBT"). Main thread only.

// The node's path from its root; "" for the root itself.
std::string NodePath(const Node* node);

// The node's rectangle on the canvas (the axis-aligned bounds of its transformed rectangle).
Rect WorldBounds(const Node* node);

// What a player can see of the node: its canvas bounds clipped by the canvas and by every
// masking ancestor; empty (zero size) when nothing is left, or when the node is inactive in the
// hierarchy or about to be destroyed. Colours and transparency are not considered.
Rect ShownBounds(const Node* node);
// Whether some of it is shown; a node without an area of its own (a zero-sized holder) is
// shown when something it holds is.
bool IsShown(const Node* node);

// Every node under root whose path is `path` or ends with "/" + `path`, depth first in sibling
// order; with shownOnly, only those IsShown says a player can see.
std::vector<Node*> FindByPath(Node* root, std::string_view path, bool shownOnly);

// The one shown node a path names. With several, nullptr and *error lists them ("names 2
// active, visible nodes: a/b, c/b"); with none, nullptr and an empty *error.
Node* FindShown(Node* root, std::string_view path, std::string* error);

}  // namespace platform
