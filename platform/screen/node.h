#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {

class Node;

// A weak handle: Get() gives the node until its deferred destroy has run (or the node is gone
// for another reason), then nullptr.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(const std::shared_ptr<Node>& node) : node_(node) {}
  Node* Get() const;
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }

 private:
  std::weak_ptr<Node> node_;
};

// A UI node: a rectangle transform (anchors, pivot, anchored position, size, local scale and a
// z rotation), an active flag, an ordered list of children (the last is drawn on top and hit
// first) and components. A parent owns its children; a node is created under a parent or as a
// detached root. Destroy is deferred to the end of the frame (FlushDestroyed). Main thread only.
class Node : public std::enable_shared_from_this<Node> {
 public:
  // A root without parent: a canvas, or a tree built before it is placed.
  static std::shared_ptr<Node> CreateRoot(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- Hierarchy
  // A new child, appended last, active, anchors and pivot centred, size 100 x 100.
  Node* AddChild(std::string name);
  Node* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* child(int index) const { return children_[static_cast<size_t>(index)].get(); }
  // Moves the node under another parent as its last child (keeping its anchored values); a
  // parent inside the node's own subtree is refused (returns false).
  bool SetParent(Node* parent);
  int siblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the valid range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Node* ancestor) const;  // true for the node itself
  // The first descendant by a "/"-separated path of names ("content/title").
  Node* Find(std::string_view path) const;
  Node* root();
  NodeRef ref() { return NodeRef(shared_from_this()); }

  // --- Activity
  void SetActive(bool active) { activeSelf_ = active; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;

  // --- Rectangle transform
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { pivot_ = v; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  // The size beyond what the anchors span; equals the size when both anchors coincide.
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
  // Sets the size along both axes whatever the anchors (adjusts sizeDelta).
  void SetSize(Vec2 size);
  // Stretches to the parent's rectangle with the given insets (left, bottom) and (right, top).
  void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 v) { localScale_ = v; }
  void SetScale(float s) { localScale_ = {s, s, s}; }
  float rotation() const { return rotation_; }  // counter-clockwise degrees about the view axis
  void SetRotation(float degrees) { rotation_ = degrees; }

  // The rectangle in local units relative to the pivot.
  Rect rect() const;
  Vec2 size() const;
  // The pivot's position in the parent's space, relative to the parent's pivot.
  Vec2 localPosition() const;
  void SetLocalPosition(Vec2 p);
  // Sum of local positions up to the root, as screens compare touch and view positions.
  Vec2 SummedPosition() const;
  // Local (relative to the pivot) to canvas coordinates, scale and rotation included.
  Affine2 LocalToWorld() const;
  Vec2 WorldToLocal(Vec2 world) const;
  bool ContainsWorldPoint(Vec2 world) const;

  // --- Components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Node* n = this; n != nullptr; n = n->parent_) {
      if (auto* t = n->GetComponent<T>()) {
        return t;
      }
    }
    return nullptr;
  }
  // The first in this node or its descendants, depth first in sibling order.
  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) {
      return t;
    }
    for (const auto& c : children_) {
      if (T* t = c->template GetComponentInChildren<T>()) {
        return t;
      }
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- Lifetime
  // Marks the node and its subtree for destruction at the end of the frame; from now on it is
  // neither updated, drawn nor hit.
  void Destroy();
  bool destroyPending() const;
  // Runs every pending destroy: OnDestroy of each component (children first), then the nodes
  // leave their parents. The frame loop calls it at the end of each frame.
  static void FlushDestroyed();

 private:
  explicit Node(std::string name);
  void Attach(std::unique_ptr<Component> component);
  std::shared_ptr<Node> Detach();
  void RunOnDestroy();

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  Vec3 localScale_{1, 1, 1};
  float rotation_ = 0;
};

}  // namespace platform
