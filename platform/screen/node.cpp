#include "platform/screen/node.h"

#include <algorithm>
#include <cassert>

namespace platform {
namespace {

// Nodes whose destroy was asked for this frame; main thread only.
std::vector<std::weak_ptr<Node>>& PendingDestroys() {
  static std::vector<std::weak_ptr<Node>> pending;
  return pending;
}

}  // namespace

Node* NodeRef::Get() const {
  auto node = node_.lock();
  return node ? node.get() : nullptr;
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

std::shared_ptr<Node> Node::CreateRoot(std::string name) {
  return std::shared_ptr<Node>(new Node(std::move(name)));
}

Node* Node::AddChild(std::string name) {
  auto child = std::shared_ptr<Node>(new Node(std::move(name)));
  child->parent_ = this;
  children_.push_back(child);
  return child.get();
}

std::shared_ptr<Node> Node::Detach() {
  if (parent_ == nullptr) {
    return shared_from_this();
  }
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::shared_ptr<Node>& n) { return n.get() == this; });
  assert(it != siblings.end() && "a node is missing from its parent's children");
  std::shared_ptr<Node> self = *it;
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

bool Node::SetParent(Node* parent) {
  if (parent == parent_ && parent != nullptr) {
    SetAsLastSibling();
    return true;
  }
  if (parent != nullptr && parent->IsChildOf(this)) {
    return false;
  }
  std::shared_ptr<Node> self = Detach();
  if (parent != nullptr) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  }
  return true;
}

int Node::siblingIndex() const {
  if (parent_ == nullptr) {
    return 0;
  }
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (parent_ == nullptr) {
    return;
  }
  auto& siblings = parent_->children_;
  const int from = siblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  std::shared_ptr<Node> self = siblings[static_cast<size_t>(from)];
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() {
  if (parent_ != nullptr) {
    SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
  }
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (n == ancestor) {
      return true;
    }
  }
  return false;
}

Node* Node::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& c : children_) {
    if (c->name_ == head) {
      if (slash == std::string_view::npos) {
        return c.get();
      }
      if (Node* found = c->Find(path.substr(slash + 1))) {
        return found;
      }
    }
  }
  return nullptr;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_ != nullptr) {
    n = n->parent_;
  }
  return n;
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->activeSelf_) {
      return false;
    }
  }
  return true;
}

Vec2 Node::size() const {
  const Vec2 parentSize = parent_ != nullptr ? parent_->size() : Vec2{};
  return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

void Node::SetSize(Vec2 size) {
  const Vec2 parentSize = parent_ != nullptr ? parent_->size() : Vec2{};
  sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentSize;
}

void Node::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = offsetMax - offsetMin;
  anchoredPosition_ = (offsetMin + offsetMax) * 0.5f;
}

Rect Node::rect() const {
  const Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 Node::localPosition() const {
  if (parent_ == nullptr) {
    return anchoredPosition_;
  }
  const Rect parentRect = parent_->rect();
  const Vec2 parentSize{parentRect.width, parentRect.height};
  const Vec2 anchorRef = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return Vec2{parentRect.x, parentRect.y} + anchorRef * parentSize + anchoredPosition_;
}

void Node::SetLocalPosition(Vec2 p) {
  anchoredPosition_ = anchoredPosition_ + (p - localPosition());
}

Vec2 Node::SummedPosition() const {
  Vec2 sum{};
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    sum = sum + n->localPosition();
  }
  return sum;
}

Affine2 Node::LocalToWorld() const {
  const Affine2 local = Affine2::Translate(localPosition()) * Affine2::Rotate(rotation_) *
                        Affine2::Scale(localScale_.x, localScale_.y);
  return parent_ != nullptr ? parent_->LocalToWorld() * local : local;
}

Vec2 Node::WorldToLocal(Vec2 world) const {
  Affine2 inverse;
  if (!LocalToWorld().Invert(&inverse)) {
    return {1e30f, 1e30f};
  }
  return inverse.Apply(world);
}

bool Node::ContainsWorldPoint(Vec2 world) const {
  Affine2 inverse;
  if (!LocalToWorld().Invert(&inverse)) {
    return false;
  }
  return rect().Contains(inverse.Apply(world));
}

void Node::Attach(std::unique_ptr<Component> component) {
  component->node_ = this;
  components_.push_back(std::move(component));
}

void Node::Destroy() {
  if (destroyRequested_) {
    return;
  }
  destroyRequested_ = true;
  PendingDestroys().push_back(weak_from_this());
}

bool Node::destroyPending() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (n->destroyRequested_) {
      return true;
    }
  }
  return false;
}

void Node::RunOnDestroy() {
  for (const auto& c : children_) {
    c->RunOnDestroy();
  }
  for (const auto& c : components_) {
    c->OnDestroy();
  }
}

void Node::FlushDestroyed() {
  // OnDestroy may ask for more destroys; they run in this same flush.
  auto& pending = PendingDestroys();
  while (!pending.empty()) {
    std::vector<std::weak_ptr<Node>> batch;
    batch.swap(pending);
    for (auto& weak : batch) {
      if (auto node = weak.lock()) {
        node->RunOnDestroy();
        node->Detach();
        // The last owner may be this local; clearing the children releases the subtree even
        // when someone keeps the root alive.
        node->children_.clear();
      }
    }
  }
}

}  // namespace platform
