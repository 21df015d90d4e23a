/*
 * Walks the active nodes below a canvas and collects a message for each drawn node that reaches
 * outside it and for each text that does not fit its box. FindLayoutProblems first turns the
 * overflow paths into node pointers, then Walk descends depth first and skips those nodes with
 * their subtrees. A node's bounds are cut by its masking ancestors before they are compared with
 * the canvas, so content a mask hides is not reported. Nothing is kept between calls.
 */
#include "tests/gallery/layout_checks.h"

#include <algorithm>
#include <cstdio>

#include "platform/screen/graphic.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/node_path.h"
#include "platform/screen/text.h"

namespace gallery {
namespace {

using platform::Node;
using platform::Rect;

// In canvas units. The comparisons are strict, so a node exactly 0.5 past an edge still passes.
constexpr float kTolerance = 0.5f;

// layout_checks_test.cpp matches this text literally, so a new format or precision must be changed
// there too.
std::string Describe(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.x, r.y, r.width, r.height);
  return text;
}

// Looks at the node's own components only; one enabled graphic with some opacity is enough, and a
// text counts only when it is not empty.
bool Draws(const Node* node) {
  for (const auto& c : node->components()) {
    const auto* g = dynamic_cast<const platform::Graphic*>(c.get());
    if (g == nullptr || !c->enabled() || g->drawColor().a <= 0) {
      continue;
    }
    if (const auto* t = dynamic_cast<const platform::Text*>(g); t != nullptr && t->text().empty()) {
      continue;
    }
    return true;
  }
  return false;
}

bool HasMask(const Node* node) {
  return std::any_of(node->components().begin(), node->components().end(), [](const auto& c) {
    return c->enabled() && dynamic_cast<const platform::Mask*>(c.get()) != nullptr;
  });
}

// The node's canvas bounds cut by its masking ancestors (not by the canvas).
Rect Unmasked(const Node* node) {
  Rect r = platform::WorldBounds(node);
  for (const Node* n = node->parent(); n != nullptr; n = n->parent()) {
    // The loop starts at the parent, so a mask on the node itself does not cut the node's own
    // bounds.
    if (!HasMask(n)) {
      continue;
    }
    const Rect m = platform::WorldBounds(n);
    const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
    const float x1 = std::min(r.xMax(), m.xMax()), y1 = std::min(r.yMax(), m.yMax());
    // Without overlap the result is an empty rectangle, which Walk takes as hidden; merely
    // touching edges count as no overlap.
    r = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
  }
  return r;
}

// Walk calls this only for nodes that are at least partly visible. One text can give two messages,
// one for its extent and one for a broken word.
void CheckText(Node* node, const std::string& path, std::vector<std::string>* out) {
  auto* text = node->GetComponent<platform::Text>();
  if (text == nullptr || !text->enabled() || text->text().empty() || text->drawColor().a <= 0) {
    return;
  }
  const Rect box = node->rect();
  const platform::Text::Extent drawn = text->DrawnExtent();
  if (drawn.width > box.width + kTolerance || drawn.height > box.height + kTolerance) {
    char size[96];
    std::snprintf(size, sizeof size, "%.1f x %.1f in a box of %.1f x %.1f", drawn.width,
                  drawn.height, box.width, box.height);
    out->push_back(path + ": the text \"" + text->text() + "\" runs over its box: " + size);
  }
  if (drawn.brokenWord) {
    out->push_back(path + ": the text \"" + text->text() +
                   "\" breaks a word that is wider than its box");
  }
}

// The canvas itself is not checked, only what is below it. An inactive child is left out with its
// whole subtree, but a child that draws nothing is still descended into, since its children may
// draw.
void Walk(Node* node, const Rect& canvas, const std::vector<Node*>& allowed,
          std::vector<std::string>* out) {
  for (int i = 0; i < node->childCount(); ++i) {
    Node* child = node->child(i);
    if (!child->activeSelf() || child->destroyPending()) {
      continue;
    }
    if (std::find(allowed.begin(), allowed.end(), child) != allowed.end()) {
      continue;
    }
    const std::string path = platform::NodePath(child);
    const Rect r = Unmasked(child);
    if (Draws(child) && r.width > 0 && r.height > 0) {
      if (r.x < canvas.x - kTolerance || r.y < canvas.y - kTolerance ||
          r.xMax() > canvas.xMax() + kTolerance || r.yMax() > canvas.yMax() + kTolerance) {
        out->push_back(path + ": drawn at " + Describe(r) + ", outside the canvas " +
                       Describe(canvas));
      }
      CheckText(child, path, out);
    }
    Walk(child, canvas, allowed, out);
  }
}

}  // namespace

std::vector<std::string> FindLayoutProblems(Node* canvas,
                                            const std::vector<std::string>& overflow) {
  std::vector<Node*> allowed;
  for (const std::string& path : overflow) {
    // One path may match several nodes, and all of them are allowed to overflow.
    const auto found = platform::FindByPath(canvas, path, false);
    allowed.insert(allowed.end(), found.begin(), found.end());
  }
  std::vector<std::string> problems;
  Walk(canvas, platform::WorldBounds(canvas), allowed, &problems);
  return problems;
}

}  // namespace gallery
