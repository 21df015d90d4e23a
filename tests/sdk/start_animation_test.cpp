#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/outside/skeletal_animation.h"
#include "platform/screen/node.h"
#include "platform/screen/ui_tree.h"
#include "sdk/zyl_static.h"

namespace {

using platform::SkeletalAnimation;
using sdk::ZylStatic;

class StartAnimationTest : public testing::Test {
 protected:
  StartAnimationTest() : tree_({750, 1334}) {
    node_ = tree_.canvas()->AddChild("fish");
    skeleton_ = node_->AddComponent<SkeletalAnimation>(
        std::vector<platform::SkeletalClip>{{"idle", 1.0}, {"jump", 0.5}});
  }
  void Frame(double seconds) {
    frame_.deltaTime = seconds;
    tree_.Update(frame_);
  }

  platform::UiTree tree_;
  platform::FrameTime frame_;
  platform::Node* node_ = nullptr;
  SkeletalAnimation* skeleton_ = nullptr;
};

TEST_F(StartAnimationTest, PlaysOnTrackZeroWithTheSkeletonsLoopAtTheTimeScale) {
  ASSERT_TRUE(ZylStatic::startAnimation(node_, "jump", 2));
  const SkeletalAnimation::TrackEntry* entry = skeleton_->Current(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "jump");
  EXPECT_FALSE(entry->loop);
  EXPECT_EQ(skeleton_->timeScale(), 2);
  Frame(0.1);
  EXPECT_DOUBLE_EQ(skeleton_->Current(0)->time, 0.2);
  Frame(0.2);  // past the end: the last pose holds
  EXPECT_DOUBLE_EQ(skeleton_->Current(0)->time, 0.5);
  EXPECT_TRUE(skeleton_->Current(0)->complete);

  skeleton_->SetLoop(true);
  ASSERT_TRUE(ZylStatic::startAnimation(node_, "idle", 0.5f));
  EXPECT_TRUE(skeleton_->Current(0)->loop);
  EXPECT_DOUBLE_EQ(skeleton_->Current(0)->time, 0);
  Frame(2.5);  // 1.25 s of a 1 s loop
  EXPECT_NEAR(skeleton_->Current(0)->time, 0.25, 1e-9);
  EXPECT_FALSE(skeleton_->Current(0)->complete);
  EXPECT_EQ(skeleton_->Current(1), nullptr);
}

TEST_F(StartAnimationTest, NothingChangesWithoutASkeletonOrSuchAnAnimation) {
  ASSERT_TRUE(ZylStatic::startAnimation(node_, "idle", 1));
  Frame(0.25);
  EXPECT_FALSE(ZylStatic::startAnimation(node_, "swim", 3));
  EXPECT_EQ(skeleton_->Current(0)->name, "idle");
  EXPECT_DOUBLE_EQ(skeleton_->Current(0)->time, 0.25);
  EXPECT_EQ(skeleton_->timeScale(), 1);

  EXPECT_FALSE(ZylStatic::startAnimation(tree_.canvas()->AddChild("rock"), "idle", 1));
  EXPECT_FALSE(ZylStatic::startAnimation(nullptr, "idle", 1));
}

}  // namespace
