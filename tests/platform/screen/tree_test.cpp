#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/image.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

// Records which node drew, by the colour's red channel as an id.
class Recorder : public DrawTarget {
 public:
  void DrawTriangles(Sprite*, bool, const DrawVertex* v, int count) override {
    if (count > 0) {
      ids.push_back(static_cast<int>(v[0].color.r * 100 + 0.5f));
    }
  }
  void PushClip(const Rect&) override { ++clips; }
  void PopClip() override { --clips; }
  std::vector<int> ids;
  int clips = 0;
};

Node* Box(Node* parent, const char* name, int id, Vec2 pos = {}, Vec2 size = {100, 100}) {
  Node* n = parent->AddChild(name);
  n->SetAnchoredPosition(pos);
  n->SetSizeDelta(size);
  n->AddComponent<Image>()->SetColor({static_cast<float>(id) / 100, 0, 0, 1});
  return n;
}

TEST(Tree, SiblingOrderDecidesDrawingAndHitTesting) {
  UiTree tree({750, 1334});
  Node* a = Box(tree.canvas(), "a", 1);
  Node* b = Box(tree.canvas(), "b", 2);
  Node* c = Box(b, "c", 3);
  Recorder r;
  tree.Draw(r);
  EXPECT_EQ(r.ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tree.HitTest({0, 0}), c);

  b->SetAsFirstSibling();
  r.ids.clear();
  tree.Draw(r);
  EXPECT_EQ(r.ids, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(tree.HitTest({0, 0}), a);

  b->SetSiblingIndex(5);  // clamped: last
  EXPECT_EQ(b->siblingIndex(), 1);
  EXPECT_EQ(tree.HitTest({0, 0}), c);
}

TEST(Tree, InactiveNodesNeitherDrawNorHitAndMasksClip) {
  UiTree tree({750, 1334});
  Node* under = Box(tree.canvas(), "under", 1, {}, {400, 400});
  Node* clip = tree.canvas()->AddChild("clip");
  clip->SetSizeDelta({100, 100});
  clip->AddComponent<Mask>();
  Node* wide = Box(clip, "wide", 2, {}, {300, 300});
  EXPECT_EQ(tree.HitTest({120, 0}), under);  // outside the mask, inside the wide child
  EXPECT_EQ(tree.HitTest({20, 0}), wide);

  Recorder r;
  tree.Draw(r);
  EXPECT_EQ(r.clips, 0);
  clip->SetActive(false);
  EXPECT_EQ(tree.HitTest({20, 0}), under);
  r.ids.clear();
  tree.Draw(r);
  EXPECT_EQ(r.ids, (std::vector<int>{1}));

  clip->SetActive(true);
  wide->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(tree.HitTest({20, 0}), under);
}

TEST(Tree, ReparentingMovesTheSubtreeAndRefusesCycles) {
  UiTree tree({750, 1334});
  Node* a = tree.canvas()->AddChild("a");
  Node* b = a->AddChild("b");
  Node* c = tree.canvas()->AddChild("c");
  EXPECT_FALSE(a->SetParent(b));
  EXPECT_TRUE(b->SetParent(c));
  EXPECT_EQ(b->parent(), c);
  EXPECT_EQ(a->childCount(), 0);
  EXPECT_EQ(tree.canvas()->Find("c/b"), b);
  auto* image = b->AddChild("leaf")->AddComponent<Image>();
  EXPECT_EQ(c->GetComponentInChildren<Image>(), image);
  EXPECT_EQ(image->node()->GetComponentInParent<Image>(), image);
  EXPECT_EQ(a->GetComponentInChildren<Image>(), nullptr);
  c->SetActive(false);
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_TRUE(b->activeSelf());
}

class Counting : public Component {
 public:
  explicit Counting(std::vector<std::string>* log) : log_(log) {}
  void Start() override { log_->push_back(node()->name() + ".start"); }
  void Update(const FrameTime&) override { log_->push_back(node()->name() + ".update"); }
  void OnDestroy() override { log_->push_back(node()->name() + ".destroy"); }

 private:
  std::vector<std::string>* log_;
};

TEST(Tree, StartRunsOnceBeforeTheFirstUpdateAndOnlyWhileActive) {
  UiTree tree({750, 1334});
  std::vector<std::string> log;
  Node* a = tree.canvas()->AddChild("a");
  a->AddComponent<Counting>(&log);
  Node* b = a->AddChild("b");
  b->AddComponent<Counting>(&log);
  b->SetActive(false);
  FrameTime t;
  tree.Update(t);
  tree.Update(t);
  b->SetActive(true);
  tree.Update(t);
  EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update", "a.update", "a.update", "b.start",
                                           "b.update"}));
}

TEST(Tree, DestroyIsDeferredToTheEndOfTheFrameAndWeakHandlesTell) {
  UiTree tree({750, 1334});
  std::vector<std::string> log;
  Node* panel = Box(tree.canvas(), "panel", 1);
  Node* item = panel->AddChild("item");
  item->AddComponent<Counting>(&log);
  NodeRef panelRef = panel->ref();
  NodeRef itemRef = item->ref();

  panel->Destroy();
  EXPECT_TRUE(panelRef.Alive());  // still there until the frame ends
  EXPECT_TRUE(item->destroyPending());
  EXPECT_EQ(tree.HitTest({0, 0}), nullptr);
  tree.Update(FrameTime{});
  EXPECT_TRUE(log.empty());  // neither started nor updated once doomed

  Node::FlushDestroyed();
  EXPECT_FALSE(panelRef.Alive());
  EXPECT_FALSE(itemRef.Alive());
  EXPECT_EQ(panelRef.Get(), nullptr);
  EXPECT_EQ(tree.canvas()->childCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"item.destroy"}));

  panel = nullptr;
  Node::FlushDestroyed();  // nothing left to do
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace platform
