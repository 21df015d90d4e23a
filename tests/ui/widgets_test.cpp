// The shared widgets: buttons, progress bar, throw, pointer adapter, toggles and text cutting.
#include <gtest/gtest.h>

#include <string>

#include "game/resources/global_resources.h"
#include "platform/core/application.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/ui_stage.h"
#include "ui/widgets/event_trigger_listener.h"
#include "ui/widgets/select_bt.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/text_cut.h"
#include "ui/widgets/zyl_effect_throw.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

class WidgetsTest : public ::testing::Test {
 protected:
  void Frame(double seconds = 1.0 / 60) { app_.RunFrame(seconds); }
  int Count(const std::string& text) {
    int n = 0;
    for (const auto& m : log_.Messages()) {
      n += m.text.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
  }

  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
};

TEST_F(WidgetsTest, TheRewardButtonRunsItsRewardGreyedOrNot) {
  TextAdBT* bt = AddTextAdBT(holder_.canvas(), "fastBT");
  Frame();
  // Without an offer a click only logs.
  ui_test::Tap(app_, holder_.stage(), bt->node());
  EXPECT_EQ(Count("没有广告回调"), 1);

  int rewards = 0;
  bt->BuildAD("fast", [&rewards] { ++rewards; });
  EXPECT_EQ(bt->adKey, "fast");
  EXPECT_FALSE(bt->adImage->node()->activeSelf());  // never shown
  const Node* label = bt->text->node();
  EXPECT_FLOAT_EQ(label->LocalToWorld().Apply(label->rect().center()).x - label->rect().width / 2 -
                      (bt->node()->LocalToWorld().Apply({0, 0}).x - bt->node()->size().x / 2),
                  15);
  ui_test::Tap(app_, holder_.stage(), bt->node());
  EXPECT_EQ(rewards, 1);

  bt->isAdAble = false;
  Frame();
  EXPECT_TRUE(bt->button->showingAlternate());
  EXPECT_NEAR(bt->text->color().a, 200.0f / 255, 0.01f);
  EXPECT_NEAR(bt->adImage->color().a, 130.0f / 255, 0.01f);
  ui_test::Tap(app_, holder_.stage(), bt->node());
  EXPECT_EQ(rewards, 2);  // the greyed look blocks nothing
  bt->isAdAble = true;
  Frame();
  EXPECT_FALSE(bt->button->showingAlternate());
  EXPECT_FLOAT_EQ(bt->text->color().a, 1);
}

TEST_F(WidgetsTest, ThePriceButtonAbbreviatesGoldOnly) {
  game::GlobalResources::addRequestForKey("Prefabs/Sprite/ResourceGold");
  TextCostBT* bt = AddTextCostBT(holder_.canvas(), "upgradeBT");
  bt->BuildTextCostBT(protocol::ResourceGold, 1500);
  EXPECT_EQ(bt->countText->text(), sdk::ZylMath::CurrencyToString(1500, true));
  EXPECT_NE(bt->countText->text(), "1500");
  EXPECT_NE(bt->iconImage->sprite(), nullptr);
  bt->BuildTextCostBT(protocol::ResourceDiamond, 1500);
  EXPECT_EQ(bt->countText->text(), "1500");
  EXPECT_EQ(bt->iconImage->sprite(), nullptr);  // never requested: nothing shown
}

TEST_F(WidgetsTest, TheLabelledButtonLocksAndShowsItsDot) {
  TextBT* bt = AddTextBT(holder_.canvas(), "shopBT", "Prefabs/Sprite/Frame/buttonGreen");
  bt->SetLock(true, true);
  EXPECT_TRUE(bt->lockObj->activeSelf());
  EXPECT_NEAR(bt->button->targetImage()->color().r, 150.0f / 255, 0.01f);
  EXPECT_NEAR(bt->text->color().r, 150.0f / 255, 0.01f);
  bt->SetLock(false, false);
  EXPECT_FALSE(bt->lockObj->activeSelf());
  EXPECT_FLOAT_EQ(bt->button->targetImage()->color().r, 1);
  bt->SetRedTip(true);
  EXPECT_TRUE(bt->tipObj->activeSelf());
  bt->tipObj = nullptr;
  bt->SetRedTip(true);
  EXPECT_EQ(Count("无红点"), 1);
}

TEST_F(WidgetsTest, TheProgressBarClampsItsFill) {
  ZylProgressUI* bar = AddProgressUI(holder_.canvas(), "progressUI", 300, 32);
  const std::pair<float, float> cases[] = {{-0.2f, 0}, {0, 0}, {0.25f, 75}, {1, 300}, {1.7f, 300}};
  for (const auto& [p, width] : cases) {
    bar->SetProgress(p);
    EXPECT_FLOAT_EQ(bar->progressMask->size().x, width) << p;
    EXPECT_FLOAT_EQ(bar->progressMask->size().y, 32);
  }
  bar->SetText("3/5");
  EXPECT_EQ(bar->progressText->text(), "3/5");
}

TEST_F(WidgetsTest, AThrowLandsOnItsAimWhenItsTimeHasPassed) {
  Node* fruit = holder_.canvas()->AddChild("fruit");
  fruit->SetAnchoredPosition({0, 0});
  auto* thrower = fruit->AddComponent<ZylEffectThrow>();
  int landed = 0;
  thrower->InitZylEffectThrow({80, -60}, 0.7f, 0, [&landed] { ++landed; });
  Frame();  // the component's first frame
  for (int frame = 2; frame < 42; ++frame) {
    Frame();
  }
  // Mid-flight the parabola above the straight line.
  const double t = thrower->DurationCurrent;
  const Vec2 at = fruit->anchoredPosition();
  EXPECT_NEAR(at.x, 80 / 0.7 * t, 0.01);
  EXPECT_NEAR(at.y, (-60 / 0.7 + 0.5 * 3000 * 0.7) * t - 0.5 * 3000 * t * t, 0.05);
  EXPECT_EQ(landed, 0);
  Frame();  // 42 frames of 1/60 s: 0.7 s
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(fruit->anchoredPosition(), (Vec2{80, -60}));
  EXPECT_FLOAT_EQ(fruit->rotation(), 0);
  Frame();
  Frame();
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(fruit->anchoredPosition(), (Vec2{80, -60}));

  // The drop form falls from rest.
  thrower->InitZylEffectThrow({80, -1560}, [&landed] { ++landed; });
  EXPECT_FLOAT_EQ(thrower->Vy, 0);
  EXPECT_NEAR(thrower->Duration, 1.0, 1e-6);  // 1500 units at 3000 per second squared
  for (int i = 0; i < 61; ++i) {
    Frame();
  }
  EXPECT_EQ(landed, 2);
}

TEST_F(WidgetsTest, TheListenerForwardsPointerEventsToItsSlots) {
  Node* view = holder_.canvas()->AddChild("view");
  view->SetSizeDelta({300, 300});
  view->AddComponent<platform::Image>();
  EventTriggerListener* listener = EventTriggerListener::Get(view);
  EXPECT_EQ(EventTriggerListener::Get(view), listener);
  std::string seen;
  listener->onDown = [&seen](Node* v, const platform::PointerEvent&) {
    seen += "first:" + v->name();
  };
  listener->onDown = [&seen](Node*, const platform::PointerEvent&) { seen += "D"; };
  listener->onDrag = [&seen](Node*, const platform::PointerEvent&) { seen += "M"; };
  listener->onUp = [&seen](Node*, const platform::PointerEvent&) { seen += "U"; };
  auto& pointers = holder_.stage().ui().pointers();
  Frame();
  pointers.Down(0, {0, 0}, {375, 667});
  pointers.Move(0, {60, 0}, {435, 667});
  pointers.Up(0, {60, 0}, {435, 667});
  EXPECT_EQ(seen.substr(0, 2), "DM");
  EXPECT_EQ(seen.back(), 'U');
  EXPECT_EQ(seen.find("first"), std::string::npos);  // the second handler replaced the first
}

TEST_F(WidgetsTest, TheToggleShowsItsMark) {
  SelectTextBT* row = AddSelectTextBT(holder_.canvas(), "musicBT", 400);
  row->selectBT->Select(true);
  EXPECT_TRUE(row->selectBT->IsSelect());
  row->selectBT->Select(false);
  EXPECT_FALSE(row->selectBT->IsSelect());
}

// Regression: a text cut to a length is cut between characters, never inside one.
TEST(TextCut, CutsAtCharactersInEveryScript) {
  const std::tuple<const char*, size_t, const char*> cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", 12, "ABCDEFGHIJKL"},
      {"礼包码礼包码礼包码礼包码礼包码", 12, "礼包码礼包码礼包码礼包码"},
      {"โค้ดของขวัญ", 4, "โค้ด"},
      {"aé中😀b", 4, "aé中😀"},
      {"short", 12, "short"},
      {"", 3, ""},
  };
  for (const auto& [text, length, expected] : cases) {
    EXPECT_EQ(CutToCharacters(text, length), expected) << text;
  }
}

}  // namespace
}  // namespace ui
