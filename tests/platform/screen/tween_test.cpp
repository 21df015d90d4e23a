#include <gtest/gtest.h>

#include "platform/screen/image.h"
#include "platform/screen/tween.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tweens::KillAll();
    Node::FlushDestroyed();
  }
  void Run(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds; t += dt) {
      Tweens::Update(dt);
    }
  }
  UiTree tree_{{750, 1334}};
};

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InFlash, Ease::OutFlash, Ease::InBack,
                 Ease::OutBack, Ease::InOutSine}) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);  // overshoots
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
  EXPECT_GT(Evaluate(Ease::OutFlash, 0.5f), 0.5f);
  EXPECT_LT(Evaluate(Ease::InFlash, 0.5f), 0.5f);
}

TEST_F(TweenTest, ReachesEndValuesAndCompletesOnce) {
  Node* n = tree_.canvas()->AddChild("n");
  auto* image = n->AddComponent<Image>();
  int done = 0;
  Tweens::AnchorPos(n, {100, -50}, 0.5f)->SetEase(Ease::OutBack).OnComplete([&] { ++done; });
  Tweens::Scale(n, 1.5f, 0.3f)->SetEase(Ease::InFlash);
  Tweens::Rotate(n, 45, 0.2f);
  Tweens::Fade(image, 0, 0.4f);
  Run(0.25f);
  EXPECT_EQ(done, 0);
  Run(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(n->anchoredPosition(), (Vec2{100, -50}));
  EXPECT_EQ(n->localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  EXPECT_FLOAT_EQ(n->rotation(), 45);
  EXPECT_FLOAT_EQ(image->color().a, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceRunsPartsInOrderWithIntervalAndCallbacks) {
  Node* n = tree_.canvas()->AddChild("n");
  std::vector<std::string> log;
  auto seq = Sequence::Create();
  auto scale = Tweens::Scale(n, 0.8f, 1);
  scale->SetEase(Ease::OutFlash).OnComplete([&] { log.push_back("scaled"); });
  seq->Append(scale);
  seq->Join(Tweens::AnchorPos(n, {0, 30}, 0.5f));
  seq->AppendInterval(0.3f);
  seq->AppendCallback([&] { log.push_back("callback"); });
  seq->OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(seq->duration(), 1.3f);
  Run(0.6f, 0.1f);
  EXPECT_FLOAT_EQ(n->anchoredPosition().y, 30);  // the joined part ended already
  EXPECT_TRUE(log.empty());
  Run(0.5f, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"scaled"}));
  EXPECT_FLOAT_EQ(n->localScale().x, 0.8f);
  Run(0.5f, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"scaled", "callback", "done"}));
  EXPECT_FALSE(seq->active());
}

TEST_F(TweenTest, EndlessLoopOfAPulseKeepsReturning) {
  Node* n = tree_.canvas()->AddChild("n");
  auto seq = Sequence::Create();
  seq->Append(Tweens::Scale(n, 1.3f, 0.5f));
  seq->Append(Tweens::Scale(n, 1.0f, 0.5f));
  seq->SetLoops(-1);
  for (int cycle = 0; cycle < 3; ++cycle) {
    Run(0.5f, 0.05f);
    EXPECT_NEAR(n->localScale().x, 1.3f, 1e-4) << cycle;
    Run(0.5f, 0.05f);
    EXPECT_NEAR(n->localScale().x, 1.0f, 0.05f) << cycle;
  }
  EXPECT_TRUE(seq->active());
}

TEST_F(TweenTest, YoyoLoopsEndWhereTheyStarted) {
  Node* n = tree_.canvas()->AddChild("n");
  int done = 0;
  Tweens::AnchorPos(n, {10, 0}, 0.2f)->SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  Run(0.2f, 0.05f);
  EXPECT_NEAR(n->anchoredPosition().x, 10, 1e-3);
  Run(0.3f, 0.05f);
  EXPECT_NEAR(n->anchoredPosition().x, 0, 1e-3);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DestroyingTheNodeKillsItsTweensWithoutCompletion) {
  Node* n = tree_.canvas()->AddChild("n");
  int done = 0;
  Tweens::AnchorPos(n, {100, 0}, 1)->OnComplete([&] { ++done; });
  auto seq = Sequence::Create();
  seq->Append(Tweens::Scale(n, 2, 1));
  Run(0.2f);
  n->Destroy();
  Run(0.1f);
  Node::FlushDestroyed();
  Run(2);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(seq->active());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  Node* n = tree_.canvas()->AddChild("n");
  int done = 0;
  auto t = Tweens::AnchorPos(n, {0, 80}, 1);
  t->OnComplete([&] { ++done; });
  Run(0.1f);
  t->Kill(true);
  t->Kill(true);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(n->anchoredPosition().y, 80);
}

TEST_F(TweenTest, ShakeReturnsToItsStart) {
  Node* n = tree_.canvas()->AddChild("n");
  Tweens::ShakeScale(n, 0.5f, 0.3f, 10, 100, true);
  Run(0.2f);
  EXPECT_NE(n->localScale().x, 1);
  Run(0.5f);
  EXPECT_FLOAT_EQ(n->localScale().x, 1);
  EXPECT_FLOAT_EQ(n->localScale().y, 1);
}

}  // namespace
}  // namespace platform
