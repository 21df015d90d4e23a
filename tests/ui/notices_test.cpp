// The tip dialogs, the toast, the scrolling notices, the busy overlay and the tutorial mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/ui_stage.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/hand_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using platform::Node;

// Checks the notice views by driving the real classes on a stage with no window: a test opens a
// notice through static calls on GlobalTips, GlobalLoading or GlobalUI, runs frames of a chosen
// length, then reads the lists and view nodes that result. Time passes only through Frame and
// Wait, so ages and fades can be worked out exactly. Taps go through the stage, so whatever lies
// on top can catch them, while Click on a button skips that test. The notice lists are reached
// without an object, so a test that opens several notices in turn must close them before it counts
// again.
class NoticesTest : public ::testing::Test {
 protected:
  // Runs one frame that lasts the given time, however long; a large value is one big step and not
  // several small ones, which matters to notices that start on a frame.
  void Frame(double seconds = 1.0 / 60) { app_.RunFrame(seconds); }
  // Runs frames of 0.05 s until the time is used up; a length that is not a multiple of 0.05 is
  // rounded up to the next frame. The 1e-9 absorbs the rounding error of adding 0.05 repeatedly,
  // which could otherwise cost an extra frame: Wait(0.15) is meant to be three frames.
  void Wait(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      Frame(0.05);
    }
  }
  // Finds a button by its place under btParent, which is the order in which the buttons were
  // added. The index must exist, as nothing here checks for a missing child.
  static TextBT* Button(TipUI* tip, int index) {
    return tip->btParent->child(index)->GetComponent<TextBT>();
  }
  // Counts the log messages that contain the text; a message that holds it twice still counts
  // once.
  int Count(const std::string& text) {
    int n = 0;
    for (const auto& m : log_.Messages()) {
      n += m.text.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
  }

  // The order of these members matters: holder_ is built on app_, so app_ must come before it.
  // Destruction runs the other way, so the stage goes first and the log capture last.
  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
};

// What one tip button does: close, call back, or both in that order.
TEST_F(NoticesTest, TipButtonsCloseAndCallBackAsAsked) {
  // The first flags are what the dialog is given; closes is what a single tap on its button must
  // lead to.
  struct Case {
    const char* name;
    bool withCallback;
    bool autoClose;
    bool closes;
  };
  const Case cases[] = {{"no callback", false, true, true},
                        {"callback, auto close", true, true, true},
                        {"callback only (forced update)", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    bool openAtCall = false;
    // Declared before the callback because the lambda captures it by reference: addTip returns the
    // pointer only after it has taken the callback, and the lambda reads it later, at the tap.
    TipUI* tip = nullptr;
    std::function<void()> callBack;
    if (c.withCallback) {
      callBack = [&] {
        ++calls;
        const auto& list = GlobalTips::tipsList();
        // Compares pointers only, so it does not touch the dialog, which an auto close has already
        // taken out of the list by now.
        openAtCall = std::find(list.begin(), list.end(), tip) != list.end();
      };
    }
    tip = GlobalTips::addTip("NeedUpdateClientTip", "OK", callBack, c.autoClose);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->titleText->text(), "Notice");  // the translation of "Tip"
    EXPECT_FALSE(tip->returnButton->node()->activeSelf());
    ui_test::Tap(app_, holder_.stage(), Button(tip, 0)->node());
    ui_test::Tap(app_, holder_.stage(), holder_.canvas());  // a tap on the backdrop does nothing
    // The list was empty when this case began, so a size of one means that this dialog is still
    // open.
    const bool open = GlobalTips::tipsList().size() == 1;
    EXPECT_EQ(open, !c.closes);
    if (c.withCallback) {
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(openAtCall, !c.closes);  // an auto close happens before the callback
    }
    // Only the forced update case gets here. Its dialog never closes by itself, so it is removed
    // by hand; left open, it would break the size check and the empty list expected below.
    if (open) {
      ui_test::Tap(app_, holder_.stage(), Button(tip, 0)->node());
      EXPECT_EQ(calls, 2);  // each tap runs it again and the dialog stays
      GlobalTips::removeTip(tip);
    }
    // A frame runs before the children are counted, so that a node whose removal waits for the
    // frame has gone as well as its list entry.
    Frame();
    EXPECT_TRUE(GlobalTips::tipsList().empty());
    EXPECT_EQ(GlobalTips::tips()->tipParent->childCount(), 0);
  }
}

TEST_F(NoticesTest, TheCloseButtonAndTheBackdropCloseThenCallBack) {
  for (bool useBackdrop : {false, true}) {
    int calls = 0;
    TipUI* tip = GlobalTips::addTip(
        "kEnergyTip", "kEnergyAdd", [] {}, true);
    // Despite its name, Close does not close the dialog here: it shows the return button, which is
    // hidden without it, and sets what runs when the player dismisses the dialog. The button's own
    // callback is empty, so calls counts only this one.
    tip->Close([&] { ++calls; });
    EXPECT_TRUE(tip->returnButton->node()->activeSelf());
    if (useBackdrop) {
      tip->maskReturnButton->Click();  // the backdrop lies around the dialog's body
    } else {
      ui_test::Tap(app_, holder_.stage(), tip->returnButton->node());
    }
    EXPECT_TRUE(GlobalTips::tipsList().empty());
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(NoticesTest, TheDialogGrowsWithItsTextAndKeepsButtonsInOrder) {
  // An empty text still gets the smallest text box, 160 high. The body adds 240 around the box,
  // hence 400, and the long text below must keep the same 240.
  TipUI* empty = GlobalTips::addTip("", "OK", nullptr, true);
  EXPECT_FLOAT_EQ(empty->contentText->node()->size().y, 160);
  EXPECT_FLOAT_EQ(empty->main->size().y, 400);

  std::string longText;
  for (int i = 0; i < 30; ++i) {
    longText += "The farm keeps growing while you are away. ";
  }
  TipUI* tall = GlobalTips::addTip(longText, "OK", nullptr, true);
  const float box = tall->contentText->node()->size().y;
  EXPECT_GT(box, 160);
  EXPECT_FLOAT_EQ(tall->main->size().y, box + 240);

  // Do adds a further button to an open dialog; it takes the next child index and stands to the
  // right of the earlier ones.
  tall->Do(
      "Cancel", [] {}, true);
  ASSERT_EQ(tall->btParent->childCount(), 2);
  EXPECT_LT(tall->btParent->child(0)->anchoredPosition().x,
            tall->btParent->child(1)->anchoredPosition().x);
  EXPECT_EQ(Button(tall, 1)->text->text(), "Cancel");
}

TEST_F(NoticesTest, ClearClosesEverythingButATipOpenedAfterwardsStays) {
  GlobalTips::addTip("one", "OK", nullptr, true);
  GlobalTips::addTip("two", "OK", nullptr, true);
  GlobalTips::addTipLite("toast");
  GlobalTips::AddTipScroll(nullptr, "scroll");
  // The frame lets the queued scrolling notice get its view, which is the one found in the pool
  // after Clear.
  Frame();
  GlobalTips::Clear();
  // Opened with no frame between it and Clear, so this fails if Clear puts off its work and then
  // sweeps away whatever is open on the next frame.
  TipUI* after = GlobalTips::addTip("NeedRestartGame", "OK", nullptr, true);
  Frame();
  EXPECT_EQ(GlobalTips::tipsList(), std::vector<TipUI*>{after});
  EXPECT_EQ(GlobalTips::tips()->tipParent->childCount(), 1);
  EXPECT_FALSE(GlobalTips::tipLiteAnimate());
  EXPECT_FALSE(GlobalTips::tips()->tipLiteObject->node()->activeSelf());
  EXPECT_TRUE(GlobalTips::tipScrollList().empty());
  EXPECT_EQ(GlobalTips::tipScrollPool().size(), 1u);
  GlobalTips::removeTip(after);
  GlobalTips::removeTip(after);  // not open any more: nothing
}

TEST_F(NoticesTest, TheToastShowsOneSecondThenFadesForHalfASecond) {
  GlobalTips::addTipLite("Not enough gold.");
  platform::Image* background = GlobalTips::tips()->tipLiteObject;
  platform::Text* text = GlobalTips::tips()->tipLiteText;
  struct Step {
    double until;  // toast age after the step
    bool shown;
    float textAlpha;
  };
  // The alpha is 1 up to an age of 1 s, then 1 - (age - 1) / 0.5: 0.5 at 1.25 s and 0.1 at 1.45 s.
  // The steps stay off the exact limits of 1 s and 1.5 s, where one frame more or less would
  // change the result.
  const Step steps[] = {
      {0.5, true, 1}, {0.95, true, 1}, {1.25, true, 0.5f}, {1.45, true, 0.1f}, {1.55, false, 0}};
  double age = 0;
  for (const Step& s : steps) {
    Wait(s.until - age);
    age = s.until;
    SCOPED_TRACE(age);
    EXPECT_EQ(background->node()->activeSelf(), s.shown);
    if (s.shown) {
      EXPECT_NEAR(text->color().a, s.textAlpha, 0.06f);
      // The background is never opaque: its full alpha is 200/255, about 0.78, and it fades in
      // step with the text, so about 0.39 at 1.25 s.
      EXPECT_NEAR(background->color().a, s.textAlpha * 200 / 255, 0.05f);
    }
  }
  // A second toast replaces the first and gets its full time of its own.
  GlobalTips::addTipLite("first");
  // Leaves the first toast in the middle of its fade, so the second must restart both the clock
  // and the alpha. At its own age of 1.2 s the alpha is 1 - 0.2 / 0.5 = 0.6; on the first toast's
  // clock, at 2.4 s, it would be hidden.
  Wait(1.2);
  GlobalTips::addTipLite("second");
  EXPECT_EQ(text->text(), "second");
  Wait(1.2);
  EXPECT_TRUE(background->node()->activeSelf());
  EXPECT_NEAR(text->color().a, 0.6f, 0.06f);
}

TEST_F(NoticesTest, TheToastFitsItsText) {
  GlobalTips::addTipLite("OK");
  platform::Text* text = GlobalTips::tips()->tipLiteText;
  Node* background = GlobalTips::tips()->tipLiteObject->node();
  EXPECT_LT(text->node()->size().x, 100);
  // The background is 40 larger than the text in both directions. The text's width follows its
  // content up to 600, after which it wraps and only the height grows.
  EXPECT_FLOAT_EQ(background->size().x, text->node()->size().x + 40);
  EXPECT_FLOAT_EQ(background->size().y, text->node()->size().y + 40);

  std::string longText;
  for (int i = 0; i < 12; ++i) {
    longText += "Every tree grows faster. ";
  }
  GlobalTips::addTipLite(longText);
  EXPECT_FLOAT_EQ(text->node()->size().x, 600);
  EXPECT_GT(text->node()->size().y, 80);  // wrapped onto several lines
  EXPECT_FLOAT_EQ(background->size().y, text->node()->size().y + 40);
}

TEST_F(NoticesTest, ScrollingNoticesQueuedTogetherRiseAboutARowApart) {
  GlobalTips::AddTipScroll(nullptr, "first");
  GlobalTips::AddTipScroll(nullptr, "second");
  Wait(1.2);
  auto& list = GlobalTips::tipScrollList();
  ASSERT_EQ(list.size(), 2u);
  const float gap = list[0]->tipScroll->node()->anchoredPosition().y -
                    list[1]->tipScroll->node()->anchoredPosition().y;
  // The second notice starts 0.8 s after the first, in which time the first climbs 65. It can only
  // start on a frame, and one frame of 0.05 s is about 4 units of climb, hence the tolerance of 5.
  EXPECT_NEAR(gap, 65, 5);
  EXPECT_FLOAT_EQ(list[0]->tipScroll->tipText->color().a, 1);
}

TEST_F(NoticesTest, ScrollingNoticesStartEightTenthsOfASecondApart) {
  GlobalTips::AddTipScroll(nullptr, "first");
  GlobalTips::AddTipScroll(nullptr, "second");
  Frame(0.4);
  // A reference to the live list, so the later checks see entries get their views and leave. An
  // entry has a null tipScroll until its turn comes.
  auto& list = GlobalTips::tipScrollList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list[0]->tipScroll, nullptr);
  EXPECT_EQ(list[1]->tipScroll, nullptr);  // waits behind the young one
  // Brings the first notice to 0.9 s, past the 0.8 s limit, so the second starts in this frame and
  // is moved by the whole 0.5 s at once. That makes the gap 32.5 here and not a full row.
  Frame(0.5);
  ASSERT_NE(list[1]->tipScroll, nullptr);
  const float first = list[0]->tipScroll->node()->anchoredPosition().y;
  const float second = list[1]->tipScroll->node()->anchoredPosition().y;
  // 0.9 s and 0.5 s under way: 0.4 s of climbing at 65 units per 0.8 s apart.
  EXPECT_NEAR(first - second, 65 * (0.9f - 0.5f) / 0.8f, 0.5f);
  Wait(3);
  EXPECT_TRUE(list.empty());
  // The two notices overlapped, so each needed a view of its own, and both views are kept in the
  // pool.
  EXPECT_EQ(GlobalTips::tipScrollPool().size(), 2u);
}

TEST_F(NoticesTest, TheBusyOverlayShowsTheFirstEntryAndWaitsOneSecond) {
  using T = GlobalLoading::LoadingType;
  // The overlay is active at once and only the spinner waits for its second: the checks fall at
  // 0.9 s and 1.05 s.
  GlobalLoading::Loading(T::WaitThenAnimate, "种植树苗");
  GlobalLoadingUI* view = GlobalLoading::loading();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->loadingObj->activeSelf());
  EXPECT_FALSE(view->loadingAnimateObj->activeSelf());
  EXPECT_EQ(view->loadingText->text(), "Loading...");
  EXPECT_FALSE(view->warningText->node()->activeSelf());
  Wait(0.9);
  EXPECT_FALSE(view->loadingAnimateObj->activeSelf());
  Wait(0.15);
  EXPECT_TRUE(view->loadingAnimateObj->activeSelf());

  // A second label changes nothing on screen; hiding the first draws the second afresh.
  GlobalLoading::Loading(T::WaitThenAnimate, "升级树苗",
                         GlobalLoading::LoadingDetailType::LoadingDetailConnect, true);
  EXPECT_TRUE(view->loadingAnimateObj->activeSelf());
  EXPECT_EQ(view->loadingText->text(), "Loading...");
  // The second entry's wait starts when it comes to the front, not when it was added: the spinner
  // goes off and needs another full second.
  GlobalLoading::LoadingHide("种植树苗");
  EXPECT_FALSE(view->loadingAnimateObj->activeSelf());
  EXPECT_EQ(view->loadingText->text(), "Connecting...");
  EXPECT_TRUE(view->warningText->node()->activeSelf());
  Wait(1.05);
  EXPECT_TRUE(view->loadingAnimateObj->activeSelf());

  // A label pushed twice is refused; an unknown one is ignored.
  GlobalLoading::Loading(T::Animate, "升级树苗");
  // The refusal leaves one line in the log and the list as it was, so a single LoadingHide is
  // still enough to release the label.
  EXPECT_EQ(Count("loading重复的ID"), 1);
  EXPECT_EQ(GlobalLoading::loadingList().size(), 1u);
  GlobalLoading::LoadingHide("none such");
  EXPECT_TRUE(GlobalLoading::isLoading("升级树苗"));

  // A blocker without spinner keeps the text it had.
  GlobalLoading::Loading(T::NoneUI, "设置");
  GlobalLoading::LoadingHide("升级树苗");
  EXPECT_TRUE(view->loadingObj->activeSelf());
  EXPECT_FALSE(view->loadingAnimateObj->activeSelf());
  EXPECT_EQ(view->loadingText->text(), "Connecting...");
  GlobalLoading::LoadingHide("设置");
  EXPECT_FALSE(GlobalLoading::isLoading());
  EXPECT_FALSE(view->loadingObj->activeSelf());

  GlobalLoading::Loading(T::Animate, "a");
  GlobalLoading::Loading(T::Animate, "b");
  GlobalLoading::LoadingHideAll();
  EXPECT_FALSE(view->loadingObj->activeSelf());
  EXPECT_TRUE(GlobalLoading::loadingDic().empty());
}

TEST_F(NoticesTest, TheOverlayBlocksTouchesWhileShown) {
  TipUI* tip = GlobalTips::addTip("Tip", "OK", nullptr, true);
  GlobalLoading::Loading(GlobalLoading::LoadingType::Animate, "购买商品");
  // The same tap is made twice. The first must be caught by the overlay and leave the dialog open;
  // the second shows that the button itself works once the overlay is gone.
  ui_test::Tap(app_, holder_.stage(), Button(tip, 0)->node());
  EXPECT_EQ(GlobalTips::tipsList().size(), 1u);
  GlobalLoading::LoadingHide("购买商品");
  ui_test::Tap(app_, holder_.stage(), Button(tip, 0)->node());
  EXPECT_TRUE(GlobalTips::tipsList().empty());
}

TEST_F(NoticesTest, TheGuideMaskLeavesTheRectangleOpenAndKeepsItsPlace) {
  // The panels need the registry on the canvas first; the stage holder alone is enough for the
  // tips and the busy overlay.
  ASSERT_NE(GlobalUI::CreateGlobalUI(holder_.canvas()), nullptr);
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  DialogUI* dialog = GlobalUI::dialogUI();
  dialog->BuildDialogUI("text", nullptr, true);
  mask->BuildGuideMaskUI({100, 200}, 120, 80);
  Node* canvas = GlobalUI::canvas();
  // Shown last, with the dialog raised over it.
  EXPECT_EQ(canvas->child(canvas->childCount() - 1), dialog->node());
  EXPECT_EQ(canvas->child(canvas->childCount() - 2), mask->node());
  EXPECT_EQ(mask->maskRect->anchoredPosition(), (platform::Vec2{100, 200}));
  EXPECT_EQ(mask->handUI->node()->anchoredPosition(), (platform::Vec2{100, 200}));
  dialog->HideUI();  // still waiting: refused
  dialog->needWait = false;
  dialog->HideUI();
  // With the dialog hidden, nothing lies under the opening, so a null hit means that neither the
  // mask nor the hand drawn at that point catches the touch. The second point is 100 units away,
  // more than the rectangle's height of 80, and so falls on a dark part.
  Frame();
  // The dark parts cover all but the rectangle: a point inside it reaches what lies below.
  EXPECT_EQ(holder_.stage().ui().HitTest({100, 200}), nullptr);
  Node* hit = holder_.stage().ui().HitTest({100, 300});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->parent(), mask->blackImage);

  // Building again while it shows moves the rectangle but not the mask among its siblings.
  const int before = mask->node()->siblingIndex();
  // Puts another panel above the mask; if the rebuild raised the mask again, its index would
  // change.
  GlobalUI::helpInfoUI()->ShowUI(BaseUI::UIOrderType::UIOrderTop);
  mask->BuildGuideMaskUI({-50, -50}, {50, -50}, {0, -50}, 300, 100);
  EXPECT_EQ(mask->node()->siblingIndex(), before);
  EXPECT_FALSE(mask->handUI->isScale);

  mask->BuildGuideMaskUIAll();
  Frame();
  EXPECT_FALSE(mask->maskRect->activeSelf());
  EXPECT_FALSE(mask->handUI->node()->activeSelf());
  EXPECT_NE(holder_.stage().ui().HitTest({0, -50}), nullptr);
  mask->HideGuideMaskUI();
  EXPECT_FALSE(mask->node()->activeSelf());
}

TEST_F(NoticesTest, TheHandRepeatsAOneAndAThirdSecondCycle) {
  ASSERT_NE(GlobalUI::CreateGlobalUI(holder_.canvas()), nullptr);
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  mask->BuildGuideMaskUI({0, 0}, 100);
  HandUI* hand = mask->handUI;
  Frame(0.02);  // the first cycle starts
  ASSERT_NE(hand->battleEffectTweener, nullptr);
  EXPECT_NEAR(hand->node()->localScale().x, 1.2f, 0.05f);
  // A cycle shrinks the hand from 1.2 to 0.8 and fades it out within its first second, then rests
  // for the last third. The tweener stays set during the rest, so it does not tell whether the
  // hand is moving.
  Wait(1.0);
  EXPECT_NEAR(hand->node()->localScale().x, 0.8f, 0.01f);
  EXPECT_NEAR(hand->handImage->color().a, 0, 0.01f);
  EXPECT_NE(hand->battleEffectTweener, nullptr);  // resting
  Wait(0.35);
  Frame(0.02);
  EXPECT_NE(hand->battleEffectTweener, nullptr);  // the next cycle began
  EXPECT_GT(hand->handImage->color().a, 0.5f);

  // A swipe starts at its first point with the next cycle.
  hand->BuildHandUIMove({-100, 0}, {100, 0});
  // Longer than one cycle of about 1.33 s, so the running cycle ends wherever it stood and the
  // swipe has just begun: x is still near -100. One second later the hand has reached 100 and
  // rests there.
  Wait(1.35);
  Frame(0.02);
  EXPECT_FALSE(hand->isScale);
  EXPECT_LT(hand->node()->anchoredPosition().x, -50);
  Wait(1.0);
  EXPECT_NEAR(hand->node()->anchoredPosition().x, 100, 1);
}

// A restart clears the notices. When the stage that held them has gone (a window made anew, or
// one test's stage before the next), clearing touches none of the old views.
TEST(NoticesWithoutTheirStage, ClearingAfterTheStageWentTouchesNothing) {
  // Outlives both stages. The inner scope destroys the first stage while its dialog and toast are
  // still listed, which the fixture cannot do, as it holds one stage for the whole test.
  platform::Application app;
  {
    ui_test::StageHolder first(app);
    GlobalTips::addTip("first", "OK", nullptr, true);
    GlobalTips::addTipLite("toast");
    app.RunFrame(1.0 / 60);
  }
  ui_test::StageHolder second(app);
  // The entries left here belong to views that are gone, so Clear has to drop them without calling
  // into them; the lists must still end up empty for the new stage.
  GlobalTips::Clear();
  EXPECT_TRUE(GlobalTips::tipsList().empty());
  EXPECT_FALSE(GlobalTips::tipLiteAnimate());
}

}  // namespace
}  // namespace ui
