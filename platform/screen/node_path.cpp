#include "platform/screen/node_path.h"

#include <algorithm>

#include "platform/screen/graphic.h"
#include "platform/screen/node.h"

namespace platform {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  if (x1 <= x0 || y1 <= y0) {
    return {};
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Masks(const Node* node) {
  for (const auto& c : node->components()) {
    if (c->enabled() && dynamic_cast<const Mask*>(c.get()) != nullptr) {
      return true;
    }
  }
  return false;
}

bool EndsWithPath(std::string_view full, std::string_view path) {
  if (full.size() < path.size() || full.substr(full.size() - path.size()) != path) {
    return false;
  }
  return full.size() == path.size() || full[full.size() - path.size() - 1] == '/';
}

void Collect(Node* node, std::string_view path, bool shownOnly, std::vector<Node*>* out) {
  for (int i = 0; i < node->childCount(); ++i) {
    Node* child = node->child(i);
    if (EndsWithPath(NodePath(child), path) && (!shownOnly || IsShown(child))) {
      out->push_back(child);
    }
    Collect(child, path, shownOnly, out);
  }
}

}  // namespace

std::string NodePath(const Node* node) {
  std::string path;
  for (const Node* n = node; n != nullptr && n->parent() != nullptr; n = n->parent()) {
    path = path.empty() ? n->name() : n->name() + "/" + path;
  }
  return path;
}

Rect WorldBounds(const Node* node) {
  const Rect r = node->rect();
  const Affine2 m = node->LocalToWorld();
  const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}),
                           m.Apply({r.xMax(), r.yMax()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect ShownBounds(const Node* node) {
  if (!node->activeInHierarchy() || node->destroyPending()) {
    return {};
  }
  Rect shown = WorldBounds(node);
  for (const Node* n = node->parent(); n != nullptr; n = n->parent()) {
    if (n->parent() == nullptr || Masks(n)) {
      shown = Intersect(shown, WorldBounds(n));
    }
  }
  return shown;
}

bool IsShown(const Node* node) {
  const Rect r = ShownBounds(node);
  if (r.width > 0 && r.height > 0) {
    return true;
  }
  // A holder without an area of its own shows what it holds.
  const Rect own = WorldBounds(node);
  if (own.width > 0 && own.height > 0) {
    return false;
  }
  for (int i = 0; i < node->childCount(); ++i) {
    if (IsShown(node->child(i))) {
      return true;
    }
  }
  return false;
}

std::vector<Node*> FindByPath(Node* root, std::string_view path, bool shownOnly) {
  std::vector<Node*> found;
  if (!path.empty()) {
    Collect(root, path, shownOnly, &found);
  }
  return found;
}

Node* FindShown(Node* root, std::string_view path, std::string* error) {
  error->clear();
  const std::vector<Node*> found = FindByPath(root, path, true);
  if (found.size() == 1) {
    return found.front();
  }
  if (found.size() > 1) {
    *error = "names " + std::to_string(found.size()) + " active, visible nodes:";
    constexpr size_t kNamed = 10;
    for (size_t i = 0; i < found.size() && i < kNamed; ++i) {
      *error += (i == 0 ? " " : ", ") + NodePath(found[i]);
    }
    if (found.size() > kNamed) {
      *error += ", ...";
    }
  }
  return nullptr;
}

}  // namespace platform
