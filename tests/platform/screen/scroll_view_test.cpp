#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/image.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = tree_.canvas()->AddChild("view");
    view_->SetSizeDelta({400, 500});
    view_->AddComponent<Image>();
    content_ = view_->AddChild("content");
    content_->SetAnchors({0, 1}, {1, 1});
    content_->SetPivot({0.5f, 1});
    content_->SetSizeDelta({0, 1500});
    scroll_ = view_->AddComponent<ScrollView>();
    scroll_->content = content_;
    scroll_->movement = ScrollView::Movement::Clamped;
    scroll_->onValueChanged = [this](Vec2 v) { reports_.push_back(v.y); };
    Step(0);
  }
  void Step(float dt) {
    FrameTime t;
    t.deltaTime = t.unscaledDeltaTime = dt;
    tree_.Update(t);
  }
  void Drag(float dy, int frames) {
    tree_.pointers().Down(0, {0, 0}, {});
    for (int i = 1; i <= frames; ++i) {
      tree_.pointers().Move(0, {0, dy * static_cast<float>(i) / static_cast<float>(frames)}, {});
      Step(1.0f / 60);
    }
    tree_.pointers().Up(0, {0, dy}, {});
  }

  UiTree tree_{{750, 1334}};
  Node* view_ = nullptr;
  Node* content_ = nullptr;
  ScrollView* scroll_ = nullptr;
  std::vector<float> reports_;
};

TEST_F(ScrollTest, StartsAtTheTopAndReportsWhileDragging) {
  EXPECT_FLOAT_EQ(scroll_->normalizedPosition().y, 1);
  Drag(300, 6);
  EXPECT_NEAR(content_->anchoredPosition().y, 300, 1e-3);
  ASSERT_FALSE(reports_.empty());
  EXPECT_NEAR(reports_.back(), 1 - 300.0f / 1000, 1e-4);
}

TEST_F(ScrollTest, ClampsAtBothEnds) {
  Drag(-200, 4);  // pulling down past the top
  EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 0);
  Drag(5000, 4);  // far past the bottom
  EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 1000);
  EXPECT_NEAR(scroll_->normalizedPosition().y, 0, 1e-5);
}

TEST_F(ScrollTest, GlidesAfterReleaseAndStopsInsideTheBounds) {
  Drag(200, 4);
  const float released = content_->anchoredPosition().y;
  EXPECT_GT(scroll_->velocity().y, 0);
  for (int i = 0; i < 600; ++i) {
    Step(1.0f / 60);
  }
  EXPECT_GT(content_->anchoredPosition().y, released);
  EXPECT_LE(content_->anchoredPosition().y, 1000);
  EXPECT_EQ(scroll_->velocity().y, 0);
}

TEST_F(ScrollTest, ShrunkContentMovesBackAndReports) {
  scroll_->SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 1000);
  reports_.clear();
  content_->SetSizeDelta({0, 800});
  Step(1.0f / 60);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 300);
  EXPECT_EQ(reports_.size(), 1u);
  content_->SetSizeDelta({0, 100});  // shorter than the view: back to the top
  Step(1.0f / 60);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().y, 0);
}

TEST_F(ScrollTest, ElasticEdgesStretchLessThanThePullAndSpringBack) {
  scroll_->movement = ScrollView::Movement::Elastic;
  tree_.pointers().Down(0, {0, 0}, {});
  tree_.pointers().Move(0, {0, -200}, {});  // pulling down past the top
  const float stretched = content_->anchoredPosition().y;
  EXPECT_LT(stretched, 0);
  EXPECT_GT(stretched, -200);
  tree_.pointers().Move(0, {0, -2000}, {});
  EXPECT_GT(content_->anchoredPosition().y, -500);  // never more than the view's height
  tree_.pointers().Up(0, {0, -2000}, {});
  for (int i = 0; i < 30; ++i) {
    Step(1.0f / 60);
  }
  EXPECT_NEAR(content_->anchoredPosition().y, 0, 1e-3);
  EXPECT_NEAR(reports_.back(), 1, 1e-5);
  // Inside the bounds it moves one to one.
  Drag(300, 6);
  EXPECT_NEAR(content_->anchoredPosition().y, 300, 1e-3);
}

}  // namespace
}  // namespace platform
