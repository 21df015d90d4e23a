#include "platform/screen/ui_tree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/screen/graphic.h"
#include "platform/screen/node_path.h"

namespace platform {
namespace {

bool Live(const Node* n) {
  return n->activeSelf() && !n->destroyPending();
}

void CollectActive(Node* node, std::vector<std::pair<NodeRef, Component*>>* out) {
  if (!Live(node)) {
    return;
  }
  for (const auto& c : node->components()) {
    out->emplace_back(node->ref(), c.get());
  }
  for (int i = 0; i < node->childCount(); ++i) {
    CollectActive(node->child(i), out);
  }
}

void LayoutNode(Node* node) {
  if (!Live(node)) {
    return;
  }
  for (const auto& c : node->components()) {
    if (auto* group = dynamic_cast<LayoutGroup*>(c.get()); group != nullptr && c->enabled()) {
      group->ApplyLayout();
    }
  }
  for (int i = 0; i < node->childCount(); ++i) {
    LayoutNode(node->child(i));
  }
}

bool Cutting(const Graphic* g) {
  return g->material() != nullptr && g->material()->cuts();
}

// The cutting graphic of a child that is drawn, or null.
const Graphic* CutterOf(const Node* child) {
  if (!Live(child)) {
    return nullptr;
  }
  for (const auto& c : child->components()) {
    if (const auto* g = dynamic_cast<const Graphic*>(c.get());
        g != nullptr && g->enabled() && Cutting(g)) {
      return g;
    }
  }
  return nullptr;
}

bool HasCutter(const Node* node) {
  for (int i = 0; i < node->childCount(); ++i) {
    if (CutterOf(node->child(i)) != nullptr) {
      return true;
    }
  }
  return false;
}

// The cutter's polygon as a fan of triangles in canvas units: corners on the ellipse of its
// rectangle, the first straight up, going clockwise.
std::vector<DrawVertex> CutTriangles(const Graphic& cutter) {
  const Node* node = cutter.node();
  const Rect r = node->rect();
  const Affine2 world = node->LocalToWorld();
  const int corners = cutter.material()->cutCorners;
  const Vec2 centre = r.center();
  auto corner = [&](int k) {
    const float a = 6.2831853f * static_cast<float>(k % corners) / static_cast<float>(corners);
    return world.Apply(
        {centre.x + std::sin(a) * r.width / 2, centre.y + std::cos(a) * r.height / 2});
  };
  std::vector<DrawVertex> v;
  v.reserve(static_cast<size_t>(corners) * 3);
  const Vec2 middle = world.Apply(centre);
  for (int k = 0; k < corners; ++k) {
    v.push_back({middle, {}, {0, 0, 0, 0}});
    v.push_back({corner(k), {}, {0, 0, 0, 0}});
    v.push_back({corner(k + 1), {}, {0, 0, 0, 0}});
  }
  return v;
}

void DrawNode(Node* node, DrawTarget& target) {
  if (!Live(node)) {
    return;
  }
  // A node with cutting children draws into a layer of its own, from which they are cut.
  const bool layered = HasCutter(node) && target.BeginLayer();
  const Affine2 world = node->LocalToWorld();
  bool masked = false;
  for (const auto& c : node->components()) {
    if (!c->enabled()) {
      continue;
    }
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      if (!Cutting(g)) {
        g->Draw(target, world);
      }
    } else if (dynamic_cast<Mask*>(c.get()) != nullptr) {
      masked = true;
    }
  }
  if (masked) {
    target.PushClip(WorldBounds(node));
  }
  for (int i = 0; i < node->childCount(); ++i) {
    DrawNode(node->child(i), target);
  }
  if (masked) {
    target.PopClip();
  }
  if (layered) {
    for (int i = 0; i < node->childCount(); ++i) {
      if (const Graphic* cutter = CutterOf(node->child(i))) {
        const std::vector<DrawVertex> triangles = CutTriangles(*cutter);
        target.Cut(triangles.data(), static_cast<int>(triangles.size()));
      }
    }
    target.EndLayer();
  }
}

Node* HitNode(Node* node, Vec2 p) {
  if (!Live(node)) {
    return nullptr;
  }
  bool raycast = false;
  for (const auto& c : node->components()) {
    if (!c->enabled()) {
      continue;
    }
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      raycast = raycast || g->raycastTarget();
    } else if (dynamic_cast<Mask*>(c.get()) != nullptr && !node->ContainsWorldPoint(p)) {
      return nullptr;
    }
  }
  for (int i = node->childCount() - 1; i >= 0; --i) {
    if (Node* hit = HitNode(node->child(i), p)) {
      return hit;
    }
  }
  return raycast && node->ContainsWorldPoint(p) ? node : nullptr;
}

}  // namespace

UiTree::UiTree(Vec2 canvasSize)
    : canvas_(Node::CreateRoot("Canvas")), pointers_(std::make_unique<PointerRouter>(this)) {
  canvas_->SetSizeDelta(canvasSize);
}

UiTree::~UiTree() = default;

void UiTree::Update(const FrameTime& time) {
  std::vector<std::pair<NodeRef, Component*>> active;
  CollectActive(canvas_.get(), &active);
  for (auto& [ref, component] : active) {
    // An earlier update may have hidden or destroyed this one.
    Node* node = ref.Get();
    if (node == nullptr || !node->activeInHierarchy() || node->destroyPending() ||
        !component->enabled()) {
      continue;
    }
    if (!component->started_) {
      component->started_ = true;
      component->Start();
      if (!node->activeInHierarchy() || node->destroyPending() || !component->enabled()) {
        continue;
      }
    }
    component->Update(time);
  }
}

void UiTree::Layout() {
  LayoutNode(canvas_.get());
}

void UiTree::Draw(DrawTarget& target) {
  DrawNode(canvas_.get(), target);
}

Node* UiTree::HitTest(Vec2 canvasPoint) const {
  return HitNode(canvas_.get(), canvasPoint);
}

}  // namespace platform
