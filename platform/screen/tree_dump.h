#pragma once

#include <string>

#include "platform/core/json.h"

namespace platform {

class Node;

// The UI tree as a test reads it, one object a node:
//   name, path (NodePath), active (its own flag), activeInHierarchy, visible (IsShown),
//   rect {x, y, width, height} (its canvas bounds in design units: from the top-left corner of
//   the 750 x 1334 design area, y down, as input scripts give points), children (in drawing
//   order), and where the node has them: text (a text's string, rich-text tags kept),
//   sprite (an image's resource path, "" for a made picture), color ("#RRGGBBAA" of its first
//   graphic), interactable (a button's).
// The whole dump is {"frame": N, "canvas": <the root node>}. Main thread only.
Json DumpTree(const Node* root, int64_t frame);

// Writes DumpTree as indented JSON; false with *error when the file cannot be written.
bool WriteTreeDump(const Node* root, int64_t frame, const std::string& path, std::string* error);

}  // namespace platform
