#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

Node* Box(Node* parent, const char* name, Vec2 pos, Vec2 size) {
  Node* n = parent->AddChild(name);
  n->SetAnchoredPosition(pos);
  n->SetSizeDelta(size);
  n->AddComponent<Image>();
  return n;
}

class PointerTest : public ::testing::Test {
 protected:
  void Tap(Vec2 p) {
    tree_.pointers().Down(0, p, {});
    tree_.pointers().Up(0, p, {});
  }
  void Swipe(Vec2 from, Vec2 to, int steps) {
    tree_.pointers().Down(0, from, {});
    for (int i = 1; i <= steps; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(steps);
      tree_.pointers().Move(0, from + (to - from) * k, {});
    }
    tree_.pointers().Up(0, to, {});
  }
  // A listener that logs every event under its name.
  PointerListener* Listen(Node* n) {
    auto* l = PointerListener::Get(n);
    const std::string name = n->name();
    l->onDown = [this, name](Node*, const PointerEvent&) { log_.push_back(name + ".down"); };
    l->onUp = [this, name](Node*, const PointerEvent&) { log_.push_back(name + ".up"); };
    l->onClick = [this, name](Node*, const PointerEvent&) { log_.push_back(name + ".click"); };
    l->onBeginDrag = [this, name](Node*, const PointerEvent&) { log_.push_back(name + ".begin"); };
    l->onDrag = [this, name](Node*, const PointerEvent&) { log_.push_back(name + ".drag"); };
    l->onEndDrag = [this, name](Node*, const PointerEvent&) { log_.push_back(name + ".end"); };
    return l;
  }

  UiTree tree_{{750, 1334}};
  std::vector<std::string> log_;
};

TEST_F(PointerTest, ClickLandsOnTheTopmostActiveNode) {
  Node* back = Box(tree_.canvas(), "back", {}, {400, 400});
  Node* front = Box(tree_.canvas(), "front", {}, {100, 100});
  int backClicks = 0, frontClicks = 0;
  back->AddComponent<Button>()->AddListener([&] { ++backClicks; });
  front->AddComponent<Button>()->AddListener([&] { ++frontClicks; });

  Tap({0, 0});
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);
  Tap({150, 0});
  EXPECT_EQ(backClicks, 1);

  front->SetActive(false);
  Tap({0, 0});
  EXPECT_EQ(backClicks, 2);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(PointerTest, ClickNeedsTheReleaseOverTheSameNodeAndAnInteractableButton) {
  Node* a = Box(tree_.canvas(), "a", {-200, 0}, {100, 100});
  Box(tree_.canvas(), "b", {200, 0}, {100, 100});
  auto* button = a->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });

  tree_.pointers().Down(0, {-200, 0}, {});
  EXPECT_TRUE(button->IsPressed());
  tree_.pointers().Up(0, {200, 0}, {});  // released elsewhere
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 0);

  button->SetInteractable(false);
  Tap({-200, 0});
  EXPECT_EQ(clicks, 0);
  button->SetInteractable(true);
  Tap({-200, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, EventsWithoutATakerPassToTheParent) {
  Node* panel = Box(tree_.canvas(), "panel", {}, {400, 400});
  Box(panel, "picture", {}, {100, 100});  // an image with no handler
  Listen(panel);
  Tap({0, 0});
  EXPECT_EQ(log_, (std::vector<std::string>{"panel.down", "panel.up", "panel.click"}));
}

TEST_F(PointerTest, DragEventsArriveInOrderAfterTheThreshold) {
  Node* strip = Box(tree_.canvas(), "strip", {}, {750, 600});
  auto* l = Listen(strip);
  std::vector<Vec2> drags;
  l->onDrag = [&](Node*, const PointerEvent& e) {
    log_.push_back("strip.drag");
    drags.push_back(e.position);
    EXPECT_TRUE(e.dragging);
    EXPECT_EQ(e.pressPosition, (Vec2{0, 0}));
  };
  tree_.pointers().Down(0, {0, 0}, {});
  tree_.pointers().Move(0, {5, 0}, {});  // inside the threshold: no drag yet
  tree_.pointers().Move(0, {-60, 0}, {});
  tree_.pointers().Move(0, {-120, 0}, {});
  tree_.pointers().Up(0, {-120, 0}, {});
  EXPECT_EQ(log_, (std::vector<std::string>{"strip.down", "strip.begin", "strip.drag", "strip.drag",
                                            "strip.up", "strip.click", "strip.end"}));
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_EQ(drags[1], (Vec2{-120, 0}));
}

TEST_F(PointerTest, ADragTakenByAListCancelsTheButtonUnderIt) {
  Node* list = Box(tree_.canvas(), "list", {}, {400, 400});
  Node* content = list->AddChild("content");
  content->SetSizeDelta({400, 1000});
  auto* scroll = list->AddComponent<ScrollView>();
  scroll->content = content;
  Node* row = Box(content, "row", {}, {300, 80});
  auto* button = row->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  tree_.Update(FrameTime{});

  Swipe({0, 0}, {0, 100}, 4);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_GT(content->anchoredPosition().y, 0);
}

TEST_F(PointerTest, DestroyingTheTargetMidPressIsHarmless) {
  Node* n = Box(tree_.canvas(), "n", {}, {100, 100});
  auto* l = Listen(n);
  l->onDown = [](Node* node, const PointerEvent&) { node->Destroy(); };
  tree_.pointers().Down(0, {0, 0}, {});
  Node::FlushDestroyed();
  tree_.pointers().Move(0, {50, 0}, {});
  tree_.pointers().Up(0, {50, 0}, {});
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(ButtonLook, AlternateSpriteSwapsBackAndForth) {
  UiTree tree({750, 1334});
  Node* n = tree.canvas()->AddChild("b");
  auto* image = n->AddComponent<Image>();
  auto normal = Sprite::Solid(4, 4, 0xffffffff);
  auto grey = Sprite::Solid(4, 4, 0x808080ff);
  image->SetSprite(normal);
  auto* button = n->AddComponent<Button>();
  button->ShowAlternate(true);  // no alternate yet: nothing changes
  EXPECT_EQ(image->sprite(), normal);
  button->SetAlternateSprite(grey);
  button->ShowAlternate(true);
  EXPECT_EQ(image->sprite(), grey);
  button->ShowAlternate(true);
  EXPECT_EQ(image->sprite(), grey);
  button->ShowAlternate(false);
  EXPECT_EQ(image->sprite(), normal);
}

// A list that refuses drags while it animates, as lists built on the scroll view do.
class LockableScroll : public ScrollView {
 public:
  bool locked = false;
  void OnBeginDrag(const PointerEvent& e) override {
    if (!locked) {
      ScrollView::OnBeginDrag(e);
    }
  }
  void OnDrag(const PointerEvent& e) override {
    if (!locked) {
      ScrollView::OnDrag(e);
    }
  }
};

TEST(ScrollOverride, HorizontalListFollowsTheDragUnlessLocked) {
  UiTree tree({750, 1334});
  Node* view = tree.canvas()->AddChild("view");
  view->SetSizeDelta({600, 200});
  view->AddComponent<Image>();
  Node* content = view->AddChild("content");
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({1800, 0});
  auto* scroll = view->AddComponent<LockableScroll>();
  scroll->content = content;
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->movement = ScrollView::Movement::Clamped;
  std::vector<float> reported;
  scroll->onValueChanged = [&](Vec2 v) { reported.push_back(v.x); };
  tree.Update(FrameTime{});
  auto drag = [&](float dx) {
    tree.pointers().Down(0, {0, 0}, {});
    tree.pointers().Move(0, {dx / 2, 30}, {});
    tree.pointers().Move(0, {dx, 60}, {});
    tree.pointers().Up(0, {dx, 60}, {});
  };
  drag(-300);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, -300);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);  // the other axis stays
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(reported.back(), 300.0f / 1200, 1e-5);
  scroll->locked = true;
  drag(-300);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, -300);
  scroll->locked = false;
  drag(-5000);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, -1200);
}

}  // namespace
}  // namespace platform
