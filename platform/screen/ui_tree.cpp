#include "platform/screen/ui_tree.h"

#include <algorithm>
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

void DrawNode(Node* node, DrawTarget& target) {
  if (!Live(node)) {
    return;
  }
  const Affine2 world = node->LocalToWorld();
  bool masked = false;
  for (const auto& c : node->components()) {
    if (!c->enabled()) {
      continue;
    }
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      g->Draw(target, world);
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
