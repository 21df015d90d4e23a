/*
 * Checks the loading overlay, the toast and dialog, link markup, the offline indicator, the web
 * view panel and the debug console. Most tests build an SdkWorld, call the SDK's static functions,
 * advance time with Frame and compare the view's nodes, texts and colours with expected values;
 * the console tests step a platform Application instead. SDK state such as open loading ids, the
 * offline flag and the web view factory is static, so the tests that change it put it back before
 * they end. Times are sums of simulated frame steps, not real time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/outside/web_view.h"
#include "platform/screen/button.h"
#include "platform/screen/debug_draw.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_debug.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_network.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "sdk/zyl_web_view.h"
#include "tests/sdk/sdk_world.h"
#include "tests/support/temp_dir.h"

namespace {

using sdk::ZylLoading;
using LoadingType = sdk::ZylLoading::LoadingType;

// ---- loading overlay

struct LoadingStep {
  // Open and Close use the id, Open also the type, and Wait only the seconds; the other fields are
  // ignored for that kind.
  enum Kind { Open, Close, Wait } kind;
  std::string id;
  LoadingType type = LoadingType::LoadingWaitThenAnimate;
  double seconds = 0;
  // Both flags are compared after each step, a Wait included, so a row describes the overlay's
  // state once its action is done.
  bool blocker;  // expected afterwards
  bool spinner;
};

// One scenario: its steps run in order against the same overlay, each building on the state the
// step before it left.
struct LoadingCase {
  const char* name;
  std::vector<LoadingStep> steps;
};

TEST(ZylLoadingTest, OverlappingIdsAndTheDelay) {
  using S = LoadingStep;
  // In the first row 0.9 s passes without a spinner, then 0.2 s more makes 1.1 s and crosses A's
  // one-second delay. In the last row 0.6 s and 0.45 s make 1.05 s; had closing B restarted the
  // delay, only 0.45 s would have counted and the spinner would still be hidden.
  const LoadingCase cases[] = {
      {"the first id decides: B waits behind A's delay, then A's spinner; B draws at once",
       {{S::Open, "A", LoadingType::LoadingWaitThenAnimate, 0, true, false},
        {S::Open, "B", LoadingType::LoadingAnimate, 0, true, false},
        {S::Wait, "", {}, 0.9, true, false},
        {S::Wait, "", {}, 0.2, true, true},
        {S::Close, "A", {}, 0, true, true},
        {S::Close, "B", {}, 0, false, false}}},
      {"closing the last id during the delay hides everything for good",
       {{S::Open, "A", LoadingType::LoadingWaitThenAnimate, 0, true, false},
        {S::Wait, "", {}, 0.5, true, false},
        {S::Close, "A", {}, 0, false, false},
        {S::Wait, "", {}, 1.5, false, false}}},
      {"a blocker alone never spins",
       {{S::Open, "A", LoadingType::LoadingNoneUI, 0, true, false},
        {S::Wait, "", {}, 2, true, false}}},
      {"closing A hands B's type 1 a fresh delay",
       {{S::Open, "A", LoadingType::LoadingAnimate, 0, true, true},
        {S::Open, "B", LoadingType::LoadingWaitThenAnimate, 0, true, true},
        {S::Close, "A", {}, 0, true, false},
        {S::Wait, "", {}, 1.05, true, true}}},
      {"another id closing does not restart the first id's delay",
       {{S::Open, "A", LoadingType::LoadingWaitThenAnimate, 0, true, false},
        {S::Open, "B", LoadingType::LoadingNoneUI, 0, true, false},
        {S::Wait, "", {}, 0.6, true, false},
        {S::Close, "B", {}, 0, true, false},
        {S::Wait, "", {}, 0.45, true, true}}},
  };
  for (const LoadingCase& c : cases) {
    // The trace adds the case's name to a failure, which otherwise would only point at the shared
    // expectations below.
    SCOPED_TRACE(c.name);
    sdk_test::SdkWorld world;
    for (const LoadingStep& step : c.steps) {
      switch (step.kind) {
        case S::Open:
          ZylLoading::Loading(step.type, step.id);
          break;
        case S::Close:
          ZylLoading::LoadingHide(step.id);
          break;
        case S::Wait:
          // Waits in frames of 0.05 s, so 0.9 s is 18 frames. The small tolerance absorbs the
          // rounding of repeated addition, which could otherwise add a nineteenth frame and shift
          // the checks close to the one-second delay.
          for (double t = 0; t < step.seconds - 1e-9; t += 0.05) {
            world.Frame(0.05);
          }
          break;
      }
      EXPECT_EQ(ZylLoading::BlockerShown(), step.blocker);
      EXPECT_EQ(ZylLoading::SpinnerShown(), step.spinner);
      // The view shows what the overlay's state says.
      auto* mono = ZylLoading::View();
      // The view is dereferenced right below, so a missing one has to end the test here instead of
      // crashing it.
      ASSERT_NE(mono, nullptr);
      EXPECT_EQ(mono->loadingObj->activeInHierarchy(), step.blocker);
      EXPECT_EQ(mono->loadingAnimateObj->activeInHierarchy(), step.spinner);
    }
    // Only a case whose last step still expects the blocker may end with open ids; the others must
    // have closed each id they opened.
    EXPECT_TRUE(ZylLoading::OpenIds().empty() || c.steps.back().blocker);
    // Closes what the case left open, since the ids are kept statically and would decide the next
    // case's spinner. The loop walks a copy because LoadingHide changes the list of open ids.
    for (const std::string& id : std::vector<std::string>(ZylLoading::OpenIds())) {
      ZylLoading::LoadingHide(id);
    }
  }
}

// An id is either open or not; openings are not counted. The second opening of A is logged and
// dropped together with its type, so the spinner stays and a single LoadingHide removes the
// blocker.
TEST(ZylLoadingTest, RepeatedAndUnknownIdsOnlyLog) {
  sdk_test::SdkWorld world;
  ZylLoading::Loading(LoadingType::LoadingAnimate, "A");
  ZylLoading::Loading(LoadingType::LoadingNoneUI, "A");
  EXPECT_TRUE(world.host.Logged("loading重复的ID"));
  EXPECT_EQ(ZylLoading::OpenIds().size(), 1u);
  EXPECT_TRUE(ZylLoading::SpinnerShown()) << "the first opening keeps deciding";
  // Hiding an id that was not opened must leave A's blocker alone.
  ZylLoading::LoadingHide("nope");
  EXPECT_TRUE(world.host.Logged("loading不存在的ID:nope"));
  EXPECT_TRUE(ZylLoading::BlockerShown());
  ZylLoading::LoadingHide("A");
  EXPECT_FALSE(ZylLoading::BlockerShown());
}

// The third argument of Loading switches the connection text on. The same id is opened twice, with
// and without it, to show that the text does not stick to the view.
TEST(ZylLoadingTest, NetworkFlagShowsTheConnectionText) {
  sdk_test::SdkWorld world;
  ZylLoading::Loading(LoadingType::LoadingAnimate, "SDK审核服信息", true);
  auto* mono = ZylLoading::View();
  EXPECT_TRUE(mono->warningText->node()->activeInHierarchy());
  EXPECT_EQ(mono->warningText->text(), sdk::ZylTranslate::Translate("ConnectError"));
  ZylLoading::LoadingHide("SDK审核服信息");
  // The pointer taken from the first opening is used again here: hiding the overlay keeps its
  // view, and the new opening has to switch the old text off.
  ZylLoading::Loading(LoadingType::LoadingAnimate, "SDK审核服信息", false);
  EXPECT_FALSE(mono->warningText->node()->activeInHierarchy());
  ZylLoading::LoadingHide("SDK审核服信息");
}

// The blades split the circle into ten steps of 36 degrees, turning in the negative direction:
// blade 3 sits at 3 * -36 = -108. The highlight is found by comparing alpha values, so the test
// does not depend on which blade it starts from.
TEST(ZylLoadingTest, TenBladesTheBrightestMovesOnePlaceEachEighthOfASecond) {
  sdk_test::SdkWorld world;
  ZylLoading::Loading(LoadingType::LoadingAnimate, "A");
  world.Frame(0.01);  // the spinner makes its blades when it first runs
  auto* mono = ZylLoading::View();
  ASSERT_EQ(mono->imageList.size(), 10u);
  // The comparison is strict, so among blades of equal alpha the lowest index wins.
  auto brightest = [mono] {
    size_t best = 0;
    for (size_t i = 0; i < mono->imageList.size(); ++i) {
      if (mono->imageList[i]->color().a > mono->imageList[best]->color().a) {
        best = i;
      }
    }
    return best;
  };
  EXPECT_FLOAT_EQ(mono->imageList[0]->node()->parent()->rotation(), 0);
  EXPECT_FLOAT_EQ(mono->imageList[3]->node()->parent()->rotation(), -108);
  EXPECT_FLOAT_EQ(mono->imageList[3]->node()->anchoredPosition().y, 40);
  // An eighth of a second is 0.125 s, so this frame alone is long enough for a step.
  world.Frame(0.125);
  const size_t first = brightest();
  EXPECT_NEAR(mono->imageList[first]->color().a, 0.9f, 1e-5);
  world.Frame(0.05);  // not yet a step
  EXPECT_EQ(brightest(), first);
  // Together with the 0.05 s before it this makes 0.13 s, just past the next eighth.
  world.Frame(0.08);
  // The modulo covers a highlight on blade 9, whose next place is blade 0.
  EXPECT_EQ(brightest(), (first + 1) % 10);
  // At most one step a frame, however long the frame.
  world.Frame(0.5);
  EXPECT_EQ(brightest(), (first + 2) % 10);
  ZylLoading::LoadingHide("A");
}

// ---- tips

TEST(ZylTipTest, ToastStaysOneSecondFadesHalfASecondAndANewOneRestarts) {
  sdk_test::SdkWorld world;
  sdk::ZylTip::ShowTipLite("first");
  auto* mono = sdk::ZylTip::View();
  // The toast's background is translucent even when fully shown, so its fade is measured against
  // this alpha of about 0.78, while the text fades from 1.
  const float full = 200.0f / 255;
  struct Check {
    double at;  // seconds since the toast
    bool shown;
    float background;
    float text;
  };
  // The fade runs from 1.0 s to 1.5 s. At 1.25 s half of it is over, leaving a factor of 0.5; at
  // 1.45 s nine tenths are over, leaving 0.1; at 1.55 s the toast is hidden.
  const Check checks[] = {{0.5, true, full, 1},
                          {0.95, true, full, 1},
                          {1.25, true, full * 0.5f, 0.5f},
                          {1.45, true, full * 0.1f, 0.1f},
                          {1.55, false, 0, 0}};
  double elapsed = 0;
  for (const Check& c : checks) {
    // The elapsed time carries over from check to check, because the times in the table count from
    // the toast and not from the previous row.
    while (elapsed < c.at - 1e-9) {
      world.Frame(0.05);
      elapsed += 0.05;
    }
    SCOPED_TRACE(c.at);
    EXPECT_EQ(mono->tipLiteImage->node()->activeInHierarchy(), c.shown);
    // Once the toast is hidden its colours no longer matter, so the last row checks only the
    // visibility.
    if (c.shown) {
      EXPECT_NEAR(mono->tipLiteImage->color().a, c.background, 1e-3);
      EXPECT_NEAR(mono->tipLiteText->color().a, c.text, 1e-3);
    }
  }

  // A second toast 1.2 s into the first replaces it and stays fully visible for a second.
  sdk::ZylTip::ShowTipLite("first again");
  // 24 frames of 0.05 s are 1.2 s, which puts the first toast in the middle of its fade when the
  // second arrives.
  for (int i = 0; i < 24; ++i) {
    world.Frame(0.05);
  }
  sdk::ZylTip::ShowTipLite(
      "second, a longer text that the toast wraps at its width of six hundred");
  EXPECT_EQ(mono->tipLiteText->text(),
            "second, a longer text that the toast wraps at its width of six hundred");
  // 19 frames are 0.95 s, still inside the second toast's full second. Counted from the first
  // toast it is 2.15 s, so full alpha here proves that the timer and the colours were both reset.
  for (int i = 0; i < 19; ++i) {
    world.Frame(0.05);
  }
  EXPECT_NEAR(mono->tipLiteImage->color().a, full, 1e-3);
  EXPECT_NEAR(mono->tipLiteText->color().a, 1, 1e-3);
  // The background is the text's size plus 40 both ways, the text at most 600 wide.
  const platform::Vec2 text = mono->tipLiteText->node()->size();
  const platform::Vec2 back = mono->tipLiteImage->node()->size();
  EXPECT_LE(text.x, 600);
  EXPECT_FLOAT_EQ(back.x, text.x + 40);
  EXPECT_FLOAT_EQ(back.y, text.y + 40);
  EXPECT_FALSE(mono->tipLiteImage->raycastTarget()) << "a toast never takes a tap";
}

// Pressing a button runs its callback and nothing else; the dialog closes only if the callback
// calls HideTip. One dialog object serves both layouts, and the tests switch it from one button to
// two and back.
TEST(ZylTipTest, DialogButtonsOnlyCallBack) {
  sdk_test::SdkWorld world;
  int first = 0;
  int second = 0;
  sdk::ZylTip::ShowTip("one button", "OK", [&first] { ++first; });
  auto* tip = sdk::ZylTip::View()->tip;
  EXPECT_TRUE(tip->button->node()->activeInHierarchy());
  EXPECT_FALSE(tip->button1->node()->activeInHierarchy());
  EXPECT_FALSE(tip->imageLine->activeInHierarchy());
  world.Tap("tip/content/button");
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(tip->node()->activeInHierarchy()) << "a press does not close the dialog";

  sdk::ZylTip::ShowTip(
      "two buttons", "Yes", [&first] { ++first; }, "No",
      [&second] {
        ++second;
        sdk::ZylTip::HideTip();
      });
  // With two buttons the single button gives way to button1, button2 and the line between them.
  EXPECT_FALSE(tip->button->node()->activeInHierarchy());
  EXPECT_TRUE(tip->imageLine->activeInHierarchy());
  world.Tap("tip/content/button1");
  world.Tap("tip/content/button2");
  // One press of the single button and one of button1 make two; button2 counted separately and
  // closed the dialog through its callback.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(tip->node()->activeInHierarchy());

  // The frame is the text's box plus 60 wide and 150 high; the text box at least 120 high.
  sdk::ZylTip::ShowTip("short", "OK", nullptr);
  // The short text gets the minimum height, so the frame is 120 + 150 = 270 high; its width of 500
  // leaves 440 for the text box.
  EXPECT_FLOAT_EQ(tip->content->size().x, 500);
  EXPECT_FLOAT_EQ(tip->content->size().y, 270);
  std::string longText;
  for (int i = 0; i < 12; ++i) {
    longText += "A line of the dialog's content that wraps. ";
  }
  sdk::ZylTip::ShowTip(longText, "OK", nullptr);
  EXPECT_GT(tip->contentText->node()->size().y, 120);
  // The long text outgrows the minimum, so the height is compared with the measured text box
  // instead of a fixed number that would depend on the font.
  EXPECT_FLOAT_EQ(tip->content->size().y, tip->contentText->node()->size().y + 150);
  world.Tap("tip/content/button");  // no callback: nothing happens
}

// GetOutputText replaces each link by colour tags and fills the list with the links' names and
// positions.
TEST(ZylLinkTextTest, LinkMarkupIsDrawnBlueAndRecorded) {
  std::vector<sdk::ZylLinkText::Link> links;
  EXPECT_EQ(sdk::ZylLinkText::GetOutputText("<a href=x>one</a> and <a href=y>two</a>", &links),
            "<color=blue>one</color> and <color=blue>two</color>");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].name, "y");
  // Positions count the visible characters without tags, and the end is inclusive: in "one and
  // two" the word "two" takes 8, 9 and 10.
  EXPECT_EQ(links[1].startIndex, 8);
  EXPECT_EQ(links[1].endIndex, 10);
  // A space inside the address means the markup is not taken as a link, so the text comes back
  // unchanged. The list is emptied first, so links of the previous call do not remain.
  EXPECT_EQ(sdk::ZylLinkText::GetOutputText("<a href=x y>bad</a>", &links), "<a href=x y>bad</a>");
  EXPECT_TRUE(links.empty());
}

// ---- offline indicator

TEST(ZylNetworkTest, BadgeFollowsTheOfflineStatus) {
  sdk_test::SdkWorld world;
  platform::Node* screen = world.tree.canvas()->AddChild("screen");
  // The badge is built under a node of the test's own, then found by its component, as Build hands
  // nothing back here.
  sdk::ZylNetworkBT::Build(screen);
  auto* badge = screen->GetComponentInChildren<sdk::ZylNetworkBT>();
  struct Case {
    bool offline;
    int count;
    bool shown;
    const char* number;
  };
  // The rows share one badge and their order matters. While online the number is not refreshed: it
  // is still empty in the first row, and the last row keeps the 250 written while offline.
  const Case cases[] = {{false, 3, false, ""},
                        {true, 3, true, "3"},
                        {true, 0, true, "0"},
                        {true, 250, true, "250"},
                        {false, 250, false, "250"}};
  for (const Case& c : cases) {
    sdk::ZylNetwork::offlineStatus = c.offline;
    sdk::ZylNetwork::offlineCount = c.count;
    world.Frame();
    EXPECT_EQ(badge->networkObj->activeInHierarchy(), c.shown) << c.count;
    EXPECT_EQ(badge->numText->text(), c.number);
  }
  // The count comes from the back end's threads.
  sdk::ZylNetwork::offlineStatus = true;
  sdk::ZylNetwork::offlineCount = 0;
  // Two threads add 1000 each at the same time. The exact total of 2000 requires an atomic
  // increment; with a plain integer some additions could be lost.
  std::thread worker([] {
    for (int i = 0; i < 1000; ++i) {
      ++sdk::ZylNetwork::offlineCount;
    }
  });
  std::thread sync([] {
    for (int i = 0; i < 1000; ++i) {
      ++sdk::ZylNetwork::offlineCount;
    }
  });
  // Both threads are joined before the frame, so the badge reads the final count.
  worker.join();
  sync.join();
  world.Frame();
  EXPECT_EQ(badge->numText->text(), "2000");
  // The flag is static, so leaving it set would start a later test offline.
  sdk::ZylNetwork::offlineStatus = false;
}

// The panel follows the flag and the count frame by frame: a new count changes its text, and going
// online closes it without a tap.
TEST(ZylNetworkTest, InfoPanelShowsTheCountAndClosesWhenBackOnline) {
  sdk_test::SdkWorld world;
  platform::Node* screen = world.tree.canvas()->AddChild("screen");
  sdk::ZylNetworkBT::Build(screen);
  sdk::ZylNetwork::offlineStatus = true;
  sdk::ZylNetwork::offlineCount = 7;
  world.Frame();
  world.Tap("wifiBT");
  auto* panel = sdk::ZylNetwork::View();
  ASSERT_TRUE(panel->node()->activeInHierarchy());
  world.Frame();
  EXPECT_EQ(panel->titleText->text(), sdk::ZylTranslate::Translate("sdkOfflineMode"));
  EXPECT_EQ(panel->infoText->text(), sdk::ZylTranslate::Translate("sdkOfflineModeInfo", 7));
  sdk::ZylNetwork::offlineCount = 8;
  world.Frame();
  // Searching for the digit is enough here, as the exact wording was already compared with a count
  // of 7.
  EXPECT_NE(panel->infoText->text().find('8'), std::string::npos);
  sdk::ZylNetwork::offlineStatus = false;
  world.Frame();
  EXPECT_FALSE(panel->node()->activeInHierarchy());

  // Offline again, so that the panel closes because of its button and not because the connection
  // is back.
  sdk::ZylNetwork::offlineStatus = true;
  sdk::ZylNetwork::ShowOfflineUI();
  world.Tap("ZylNetwork/content/closeBT");
  EXPECT_FALSE(panel->node()->activeInHierarchy());
  sdk::ZylNetwork::offlineStatus = false;
}

// ---- web view

TEST(ZylWebViewTest, LoadsIntoThePlatformViewWithItsMarginsAndHistoryButtons) {
  sdk_test::SdkWorld world;
  platform::RecordingWebView* recording = nullptr;
  // The factory swaps the platform's web view for one that records its calls. The panel takes
  // ownership, so the raw pointer is valid only until the panel is closed and is not used after
  // that.
  sdk::ZylWebView::SetFactory([&recording] {
    auto view = std::make_unique<platform::RecordingWebView>();
    recording = view.get();
    return view;
  });
  sdk::ZylWebView::LoadURL("http://127.0.0.1:20001/documents/register.html");
  auto* panel = sdk::ZylWebView::View();
  ASSERT_NE(recording, nullptr);
  EXPECT_TRUE(panel->node()->activeInHierarchy());
  EXPECT_TRUE(recording->visible());
  EXPECT_EQ(recording->loads(),
            (std::vector<std::string>{"http://127.0.0.1:20001/documents/register.html"}));
  // No stage: one design unit is one pixel.
  EXPECT_EQ(recording->margins(), (std::vector<int>{0, 80, 0, 120}));
  EXPECT_TRUE(world.host.Logged("CallOnStarted[http://127.0.0.1:20001/documents/register.html]"));
  // The first page has no history behind it, so back is disabled until a second page is loaded.
  EXPECT_FALSE(panel->backBT->interactable());
  EXPECT_TRUE(panel->backBT->isChange()) << "a disabled button shows its other picture";

  sdk::ZylWebView::LoadURL("http://127.0.0.1:20001/documents/privacy.html");
  EXPECT_TRUE(panel->backBT->interactable());
  EXPECT_FALSE(panel->backBT->isChange());
  // Going back to the first page turns the two buttons around: nothing lies behind it, but the
  // second page lies ahead.
  world.Tap("backBT");
  EXPECT_FALSE(panel->backBT->interactable());
  EXPECT_TRUE(panel->forwardBT->interactable());

  // A file address must end in the error callback, here seen through its log line.
  sdk::ZylWebView::LoadURL("file:///etc/passwd");
  EXPECT_TRUE(world.host.Logged("CallOnError["));

  world.Tap("closeBT");
  EXPECT_FALSE(panel->node()->activeInHierarchy());
  EXPECT_EQ(panel->webview, nullptr);
  // The panel drops its pointer at once, but the child node is counted only after a frame has run.
  world.Frame();
  EXPECT_EQ(panel->webViewObject->childCount(), 0) << "close destroys the platform's view";
  // The factory captures a local variable by reference, so it must be removed before this test
  // returns.
  sdk::ZylWebView::SetFactory(nullptr);
}

// ---- debug console

class ZylDebugTest : public testing::Test {
 protected:
  // The data path is static, so it is pointed at this test's own directory before the console can
  // create or delete a file there.
  void SetUp() override {
    platform::Files::SetPersistentDataPath(dir_.path());
    platform::EngineLog::SetEcho(false);
  }
  std::filesystem::path File() const { return dir_.path() / sdk::ZylDebug::kFileName; }
  // Reads the whole file; one that cannot be opened gives an empty string.
  std::string Contents() const {
    std::ifstream in(File());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Declared before app_, so it is destroyed after it and the directory outlives the application.
  testing_support::TempDir dir_;
  platform::Application app_;
};

TEST_F(ZylDebugTest, TheFileComesOnlyAfterTheFirstErrorWithEveryErrorQueued) {
  // A file must already exist, otherwise the check for its deletion would pass without proving
  // anything.
  std::ofstream(File()) << "left by the last run\n";
  sdk::ZylDebug::InitZylDebug(true);
  app_.RunFrame(0.016);
  EXPECT_FALSE(std::filesystem::exists(File())) << "the file of the last run is deleted";

  struct Step {
    platform::LogType type;
    const char* text;
    bool fileAfter;
  };
  // The order is the point: a warning, a plain line and an assertion leave no file, the first
  // error creates it, and the exception is added to it.
  const Step steps[] = {
      {platform::LogType::Warning, "a warning", false},
      {platform::LogType::Log, "a plain line", false},
      {platform::LogType::Assert, "an assertion", false},
      {platform::LogType::Error, "the first error ZylSDK,Get:http://h/pid?token=secret-token-1",
       true},
      {platform::LogType::Exception, "an exception", true},
  };
  for (const Step& step : steps) {
    // Each stack repeats its message, which lets the checks below tell whose stack was written.
    platform::EngineLog::Write(step.type, step.text, "stack of " + std::string(step.text));
    app_.RunFrame(0.016);
    EXPECT_EQ(std::filesystem::exists(File()), step.fileAfter) << step.text;
  }
  const std::string file = Contents();
  // The newline right after the asterisks shows that the whole token was replaced, not just its
  // beginning.
  EXPECT_NE(file.find("the first error ZylSDK,Get:http://h/pid?token=***\n"), std::string::npos)
      << file;
  EXPECT_NE(file.find("stack of the first error"), std::string::npos);
  EXPECT_NE(file.find("an exception\nstack of an exception\n"), std::string::npos);
  EXPECT_EQ(file.find("secret-token-1"), std::string::npos) << "file lines are masked";
  EXPECT_EQ(file.find("warning"), std::string::npos);
  // Log lines can carry details of a player, so the group must not be able to read the file.
  EXPECT_EQ((std::filesystem::status(File()).permissions() & std::filesystem::perms::group_read),
            std::filesystem::perms::none);

  sdk::ZylDebug* console = sdk::ZylDebug::obj();
  EXPECT_EQ(console->warningDatas().size(), 1u);
  EXPECT_EQ(console->logDatas().back().output, "a plain line");
  // The error and the exception share one list, which makes two entries.
  EXPECT_EQ(console->errorDatas().size(), 2u);
  EXPECT_TRUE(console->pendingLines().empty());
}

// The console over a headless stage: its font atlas holds the Latin font and only the Chinese
// characters it shows, so the closed row with its error list stays small; opening the row
// brings its buttons' characters.
TEST_F(ZylDebugTest, TheOverlayAtlasHoldsOnlyTheCharactersShown) {
  // SDL's dummy audio driver lets the stage open on a machine without a sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::StageOptions options;
  options.headless = true;
  std::string error;
  auto stage = platform::Stage::Open(app_, options, &error);
  ASSERT_NE(stage, nullptr) << error;
  sdk::ZylDebug::InitZylDebug(true);
  app_.RunFrames(2, 0.016);
  ASSERT_TRUE(platform::DebugDraw::built());
  // Checked before anything is logged, so that finding the character later can only come from the
  // error line.
  EXPECT_FALSE(platform::DebugDraw::HasGlyph(U'载'));

  platform::EngineLog::Log("鲸鱼日志");  // the log list is hidden
  platform::EngineLog::Error("载入失败");
  app_.RunFrames(2, 0.016);
  EXPECT_TRUE(platform::DebugDraw::HasGlyph(U'载'));
  EXPECT_TRUE(platform::DebugDraw::HasGlyph(U'败'));
  EXPECT_TRUE(platform::DebugDraw::HasGlyph(U'A'));
  EXPECT_FALSE(platform::DebugDraw::HasGlyph(U'鲸')) << "a hidden list adds nothing";
  EXPECT_FALSE(platform::DebugDraw::HasGlyph(U'清')) << "the closed row shows no Chinese";
  // All the common Chinese characters took an atlas of 2048 x 1024.
  EXPECT_LE(platform::DebugDraw::AtlasPixels(), 512 * 512);

  // Opening the row draws its button labels, whose characters were not needed until now.
  sdk::ZylDebug::obj()->open = true;
  app_.RunFrames(2, 0.016);
  EXPECT_TRUE(platform::DebugDraw::HasGlyph(U'清'));
  EXPECT_TRUE(platform::DebugDraw::HasGlyph(U'载')) << "a new atlas keeps what was there";
}

// With false the console object still exists, but an error reaches neither its lists, its queue
// nor the disk.
TEST_F(ZylDebugTest, AReleaseBuildKeepsAndWritesNothing) {
  sdk::ZylDebug::InitZylDebug(false);
  app_.RunFrame(0.016);
  platform::EngineLog::Error("an error in a release build");
  app_.RunFrame(0.016);
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_TRUE(sdk::ZylDebug::obj()->errorDatas().empty());
  EXPECT_TRUE(sdk::ZylDebug::obj()->pendingLines().empty());
}

}  // namespace
