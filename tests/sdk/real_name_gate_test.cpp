// The real-name gate of a login in the China region against the stand-in services server, the
// minors indicator, the sensitive-word filter's sources and the link text's taps.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/task.h"
#include "platform/outside/web_view.h"
#include "platform/screen/node.h"
#include "platform/screen/resources.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/anti_indulgence_api.h"
#include "sdk/host/sdk_host.h"
#include "sdk/real_name_auth.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_anti_indulgence.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_anti_indulgence.h"
#include "sdk/ui/zyl_sdk_identify.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "sdk/zyl_web_view.h"
#include "standin/servers/services_store.h"
#include "tests/sdk/login_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using sdk::ZylSDK;

// In a resident identity number digits seven to fourteen are the date of birth and the last
// character is a check digit. The age follows from that date, so kMinorId counts as a minor only
// until eighteen years after it.
constexpr const char* kAdultId = "11010519491231002X";
constexpr const char* kMinorId = "110105201801010019";

// Joins gtest's fixture with LoginFixture, which supplies the world, the server application and
// the count of logins that went on into the game.
class RealNameGateTest : public testing::Test, protected sdk_test::LoginFixture {
 protected:
  RealNameGateTest() {
    // A channel outside the Google store puts an Android build in the China region.
    world.host.bridge->channel = "Android_TapTap";
    // The tests compare Chinese texts literally, so the language is fixed before a panel is built.
    UseLanguage("ChineseSimplified");
    ZylSDK::ClearAccount();  // the in-memory record of an earlier test
    // Without these two conditions the gate would not appear and each test would fail later with a
    // less clear message.
    EXPECT_TRUE(sdk::ZylConfig::IsChinese());
    EXPECT_TRUE(ZylSDK::NeedAntiIndulgence());
  }
  // The login panel's guest button, up to the gate.
  void GuestLogin() {
    // Also called for a second login within one test, so it builds the panel anew each time.
    Build(false);
    ASSERT_TRUE(Await("ZylSDKInit"));
    // The tip shows only for a returning guest. It has to be dismissed first because it lies over
    // the guest button.
    if (world.Visible("ZylTip/tip")) {
      world.Tap("ZylTip/tip/content/button");  // the guest tip of a returning guest
    }
    world.Tap("guestBT");
  }
  // Fills in the panel and presses the button without waiting for an outcome, as callers expect
  // different ones. A failed ASSERT leaves only this helper, not the test that called it.
  void Identify(const std::string& name, const std::string& id) {
    ASSERT_TRUE(Await("ZylSDKIdentify"));
    world.Type("nameInput", name);
    world.Type("idInput", id);
    world.Tap("nextBT");
  }
  // What the server stored for the current account, or an empty optional if no check has
  // succeeded; the first of the pair is the number.
  std::optional<std::pair<std::string, std::string>> ServerRecord() {
    return app.Store().RealName(ZylSDK::Account());
  }
};

// Follows one adult through two logins: the first asks for name and number, the second relies on
// the record the first one left.
TEST_F(RealNameGateTest, AnAdultPassesAndIsNotAskedAgain) {
  GuestLogin();
  ASSERT_TRUE(Await("ZylSDKIdentify"));
  EXPECT_EQ(continued, 0) << "no play before the check";
  EXPECT_EQ(world.TextAt("ZylSDKIdentify/content/titleText"), "实名认证");
  EXPECT_EQ(world.TextAt("nextText"), "进行实名认证");
  EXPECT_EQ(world.TextAt("ZylSDKIdentify/content/identifyText"), "未满18周岁的用户将无法进行游戏");
  EXPECT_EQ(world.TextAt("nameInput/Placeholder"),
            sdk::ZylTranslate::Translate("sdkRealNamePlease"));
  // A stray space around the number does not lock an adult out.
  Identify("张三", std::string(" ") + kAdultId + " ");
  // The answer comes from the server, so frames run until the login has gone on.
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  EXPECT_EQ(ServerRecord()->first, kAdultId) << "sent trimmed";
  // The client keeps the trimmed number too, not the text as it was typed.
  EXPECT_EQ(ZylSDK::identifyID(), kAdultId);
  EXPECT_EQ(ZylSDK::identifyName, "张三");
  EXPECT_FALSE(ZylSDK::isChild);
  EXPECT_FALSE(ZylSDK::IsAntiIndulgence());
  EXPECT_FALSE(world.Visible("ZylSDK"));
  // Lets outstanding work finish before the next login starts.
  AwaitIdle();

  // The next login reads the stored record and goes on at once.
  GuestLogin();
  // The count reaches 2 without a call to Identify; the log line below shows that the local record
  // was used.
  ASSERT_TRUE(world.RunUntil([this] { return continued == 2; }));
  EXPECT_TRUE(world.host.Logged("请求实名信息:使用本地数据"));
  AwaitIdle();
}

// A minor's number is accepted as an identification, but the login does not go on: isChild is set
// and the blocking panel takes the place of the game.
TEST_F(RealNameGateTest, AMinorIsKeptOutAtEveryLogin) {
  GuestLogin();
  Identify("李四", kMinorId);
  ASSERT_TRUE(Await("ZylSDKAntiIndulgence"));
  EXPECT_EQ(world.TextAt("ZylSDKAntiIndulgence/content/infoText"),
            sdk::ZylSDKAntiIndulgence::kBlockedInfo);
  // The minor is already identified, so the panel offers no second check.
  EXPECT_FALSE(world.Visible("ZylSDKAntiIndulgence/content/identifyBT"));
  EXPECT_TRUE(ZylSDK::isChild);
  world.Tap("ZylSDKAntiIndulgence/content/cancelBT");
  EXPECT_TRUE(world.Visible("ZylSDKInit")) << "back to the login panel";
  // Leaving the panel must not count as passing the gate.
  EXPECT_EQ(continued, 0);
  AwaitIdle();

  // The record stays the minor's: the next login ends at the same panel.
  GuestLogin();
  ASSERT_TRUE(Await("ZylSDKAntiIndulgence"));
  EXPECT_EQ(continued, 0);
  AwaitIdle();
}

TEST_F(RealNameGateTest, AMalformedNumberIsRefusedHereAndAServerRefusalShowsItsCode) {
  GuestLogin();
  // Each row breaks one local rule. The first number has one digit changed, so its final X no
  // longer fits; the second has 16 characters instead of 18; the third pairs a valid number with a
  // name in Latin letters.
  struct Case {
    const char* name;
    const char* id;
  } refused[] = {{"张三", "11010519491231003X"}, {"张三", "1101051949123100"}, {"Zhang", kAdultId}};
  // The panel stays open after a refusal, so the next row types into it without a new login.
  for (const Case& c : refused) {
    Identify(c.name, c.id);
    EXPECT_EQ(Toast(), sdk::ZylSDKIdentify::kWrongInput) << c.id;
    EXPECT_TRUE(world.Visible("ZylSDKIdentify")) << "the panel stays";
    EXPECT_TRUE(world.host.Logged("本地校验失败"));
  }
  EXPECT_FALSE(ServerRecord()) << "a failed local check never reaches the server";

  // The server's own refusal: its code's text.
  const std::string token = ZylSDK::Token();
  // The name and number below are valid and pass the local check, so it is this token that makes
  // the server refuse.
  ZylSDK::Token("not-issued");
  Identify("张三", kAdultId);
  AwaitIdle();
  EXPECT_EQ(Toast(), sdk::ZylTranslate::Translate("WebResponseCodeAuthFail"));
  EXPECT_EQ(continued, 0);
  // Restored so that the rest of the test runs with the session the server issued.
  ZylSDK::Token(token);

  // Closing the panel goes back to the login panel without a record.
  world.Tap("ZylSDKIdentify/content/closeBT");
  EXPECT_TRUE(world.Visible("ZylSDKInit"));
  EXPECT_TRUE(ZylSDK::identifyID().empty());
  EXPECT_EQ(continued, 0);
}

// The same check can be started from the account centre. The login gate is closed first, which
// leaves a logged-in account without a record.
TEST_F(RealNameGateTest, TheAccountCentreOffersTheCheckUntilThePlayerIsIdentified) {
  GuestLogin();
  ASSERT_TRUE(Await("ZylSDKIdentify"));
  world.Tap("ZylSDKIdentify/content/closeBT");
  world.Tap("ZylTip/tip/content/button");  // the login panel's guest tip
  // The account centre of a player who is not identified (the record fetch finds none).
  ZylSDK::ShowAccountNow();
  ASSERT_TRUE(world.Visible("ZylSDKAccount/content/identifyBT"));
  EXPECT_EQ(world.TextAt("identifyText"), sdk::ZylSDKAccount::kIdentify);
  world.Tap("ZylSDKAccount/content/identifyBT");
  Identify("张三", kAdultId);
  // IsIdentify turns true when the server has accepted the check; the account panel is awaited
  // separately because it is built again afterwards.
  ASSERT_TRUE(world.RunUntil([] { return ZylSDK::IsIdentify(); }));
  ASSERT_TRUE(Await("ZylSDKAccount")) << "rebuilt after the check";
  EXPECT_EQ(world.TextAt("identifyText"), sdk::ZylSDKAccount::kIdentified);
  // For an identified player the button only shows a toast and does not open the form again.
  world.Tap("ZylSDKAccount/content/identifyBT");
  EXPECT_EQ(Toast(), sdk::ZylSDKAccount::kIdentified);
  AwaitIdle();
}

// Needs no login: the indicator reads the identification state each frame, so the test changes
// that state directly and runs one frame.
TEST_F(RealNameGateTest, TheIndicatorShowsWhileThePlayerIsNotIdentifiedAndOpensTheRule) {
  // Instantiate finds the template by its name, so it has to be registered first.
  platform::UiTemplates::Register(sdk::ZylAntiIndulgence::kTemplate, sdk::ZylAntiIndulgence::Build);
  platform::Node* node =
      platform::UiTemplates::Instantiate(sdk::ZylAntiIndulgence::kTemplate, world.tree.canvas());
  ASSERT_NE(node, nullptr);
  world.Frame();
  EXPECT_TRUE(world.Visible("ZylAntiIndulgence/antiIndulgence")) << "nobody is identified yet";
  world.Tap("antiIndulgenceBT");
  ASSERT_TRUE(world.Visible("ZylSDKAntiIndulgence"));
  // The panel is the one that blocks minors, but here it shows the rule and, as nobody is
  // identified, the button for the check.
  EXPECT_EQ(world.TextAt("ZylSDKAntiIndulgence/content/infoText"),
            sdk::ZylSDKAntiIndulgence::kRuleInfo);
  EXPECT_TRUE(world.Visible("ZylSDKAntiIndulgence/content/identifyBT"));
  world.Tap("ZylSDKAntiIndulgence/content/cancelBT");
  EXPECT_FALSE(world.Visible("ZylSDK")) << "its callback hides the panels";

  ZylSDK::identifyName = "张三";
  // Sets the number in memory without asking the server. An adult's hides the indicator, and the
  // minor's number below brings it back.
  ZylSDK::SetIdentifyID(kAdultId);
  world.Frame();
  EXPECT_FALSE(world.Visible("ZylAntiIndulgence/antiIndulgence"));
  ZylSDK::SetIdentifyID(kMinorId);
  world.Frame();
  EXPECT_TRUE(world.Visible("ZylAntiIndulgence/antiIndulgence")) << "a minor";
}

TEST_F(RealNameGateTest, SensitiveWordsComeFromTheServerAndMatchOnceTheGateWasPassed) {
  GuestLogin();
  ASSERT_TRUE(Await("ZylSDKIdentify"));
  // The words arrive later from the server, so the first match is awaited; once it succeeds the
  // list is in place for the checks that follow.
  sdk::AntiIndulgence::Api::LoadSensitiveWordsFromServer();
  // The stand-in publishes "badword" and "脏话".
  ASSERT_TRUE(world.RunUntil(
      [] { return sdk::AntiIndulgence::Api::HasSensitiveWords("this is a badword"); }));
  EXPECT_TRUE(sdk::AntiIndulgence::Api::HasSensitiveWords("你这个脏话"));
  // Each character of the word is replaced by one mark, so the two characters of the word become
  // two asterisks and the text keeps its length.
  EXPECT_EQ(sdk::AntiIndulgence::Api::ReplaceSensitiveWords("说脏话了", u'*'), "说**了");
  Identify("张三", kAdultId);
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  // Passing the gate filled the skip set: punctuation no longer hides a word.
  EXPECT_TRUE(sdk::AntiIndulgence::Api::HasSensitiveWords("脏，话"));
  EXPECT_FALSE(sdk::AntiIndulgence::Api::HasSensitiveWords("a clean sentence"));
  AwaitIdle();
}

// Words can also come from the translation loader's word list. The filter must be used once before
// the loader runs, as that first call installs the sink the loader hands its words to.
TEST(SensitiveWordSink, TheTranslationLoadersWordListReachesTheFilter) {
  sdk_test::FakeHost host;
  ASSERT_TRUE(sdk::ZylTranslate::HasTranslate("sdkOK"));
  EXPECT_FALSE(sdk::AntiIndulgence::Api::HasSensitiveWords("loaderword"));  // installs the sink
  testing_support::TempDir dir;
  // The resource root is shared by the whole process, so it is saved here and restored after the
  // load.
  const auto root = platform::Resources::Root();
  platform::Resources::SetRoot(dir.path());
  std::filesystem::create_directories(dir.path() / "CSV");
  // Binary mode keeps the carriage return as written. The match at the end shows that it does not
  // become part of the word.
  std::ofstream(dir.path() / "CSV/words.csv", std::ios::binary) << "loaderword\r\n";
  platform::TaskScheduler scheduler;
  platform::FrameTime frame;
  platform::TaskHandle handle =
      scheduler.Start(sdk::ZylTranslate::InitZylTranslate(std::vector<std::string>{}, [] {}));
  // Steps the load by hand, at most ten frames, so a load that does not finish fails the last
  // check instead of hanging.
  for (int i = 0; i < 10 && !handle.Done(); ++i) {
    frame.frameCount += 1;
    scheduler.Step(frame);
  }
  platform::Resources::SetRoot(root);
  EXPECT_TRUE(sdk::AntiIndulgence::Api::HasSensitiveWords("a loaderword here"));
}

// The link text on a canvas: a tap on a link's characters opens it, web pages only.
class LinkTextTest : public testing::Test {
 protected:
  // The factory records each web view that is made, so an empty list proves that no page was
  // opened.
  LinkTextTest() {
    sdk::ZylWebView::SetFactory([this] {
      auto view = std::make_unique<platform::RecordingWebView>();
      views.push_back(view.get());
      return view;
    });
  }
  // The factory captures this fixture, so it is removed before the fixture is gone.
  ~LinkTextTest() override { sdk::ZylWebView::SetFactory(nullptr); }

  // Places the text in a box of the given width; the width decides where a link wraps and so how
  // many boxes it gets.
  sdk::ZylLinkText* Make(const std::string& raw, float width) {
    platform::Node* node =
        sdk::kit::Place(world.tree.canvas(), "links", sdk::kit::kCenter, {0, 0}, {width, 200});
    auto* text = node->AddComponent<sdk::ZylLinkText>();
    text->SetFontSize(30);
    text->SetText(raw);
    world.Frame();
    return text;
  }
  // Taps the canvas at the centre of a link's box.
  void TapLink(sdk::ZylLinkText* text, size_t link, size_t box) {
    // The boxes are brought up to date first, as the tap position is computed from them.
    text->UpdateBoxes();
    ASSERT_LT(link, text->links().size());
    ASSERT_LT(box, text->links()[link].boxes.size());
    // The box is in the text's own coordinates, while the pointer needs those of the canvas.
    const platform::Vec2 at =
        text->node()->LocalToWorld().Apply(text->links()[link].boxes[box].center());
    // Pressing and releasing at the same point makes a tap and not a drag.
    world.tree.pointers().Down(0, at, at);
    world.tree.pointers().Up(0, at, at);
    world.Frame();
  }
  // Only the newest web view is asked, and without one the result is empty.
  std::vector<std::string> Loads() {
    return views.empty() ? std::vector<std::string>{} : views.back()->loads();
  }

  sdk_test::SdkWorld world;
  std::vector<platform::RecordingWebView*> views;
};

TEST_F(LinkTextTest, ATapOnALinkOpensItsPage) {
  auto* text =
      Make("<a href=http://x.test/one>one</a> and <a href=https://y.test/two>two</a>", 600);
  EXPECT_EQ(text->text(), "<color=blue>one</color> and <color=blue>two</color>");
  std::vector<std::string> raised;
  text->onHrefClick().push_back([&](const std::string& a) { raised.push_back(a); });
  // Link 1 is the second one, so a mix-up of indices would raise the first address.
  TapLink(text, 1, 0);
  EXPECT_EQ(raised, std::vector<std::string>{"https://y.test/two"});
  EXPECT_EQ(Loads(), std::vector<std::string>{"https://y.test/two"});
  EXPECT_TRUE(world.Visible("ZylWebview"));
  EXPECT_TRUE(world.host.Logged("超链接信息：https://y.test/two"));
  // A tap beside the links raises nothing.
  const platform::Vec2 left = text->node()->LocalToWorld().Apply({-295, 0});
  world.tree.pointers().Down(0, left, left);
  world.tree.pointers().Up(0, left, left);
  // Still one entry, the one from the earlier tap on the link.
  EXPECT_EQ(raised.size(), 1u);
}

// At a width of 200 the link does not fit on one line. The number of boxes depends on the font,
// hence at least two, and tapping the second shows that later lines react as well.
TEST_F(LinkTextTest, ALinkThatWrapsHasABoxPerLine) {
  auto* text = Make("Read <a href=https://z.test/terms>the long terms of service</a> now", 200);
  text->UpdateBoxes();
  ASSERT_EQ(text->links().size(), 1u);
  ASSERT_GE(text->links()[0].boxes.size(), 2u);
  TapLink(text, 0, 1);
  EXPECT_EQ(Loads(), std::vector<std::string>{"https://z.test/terms"});
}

TEST_F(LinkTextTest, OnlyWebPagesOpen) {
  auto* text = Make(
      "<a href=javascript:alert(1)>run</a> <a href=file:///etc/passwd>file</a> "
      "<a href=sorrelgrove://share>app</a>",
      700);
  // TapLink asserts that each address was recorded as a link with a box, so the refusal happens
  // when a link is opened, not when the markup is read.
  for (size_t i = 0; i < 3; ++i) {
    TapLink(text, i, 0);
  }
  EXPECT_TRUE(views.empty()) << "no web view was made";
  EXPECT_FALSE(world.Visible("ZylWebview"));
  EXPECT_TRUE(world.host.Logged("超链接不是网页地址，不打开：javascript:alert(1)"));
}

}  // namespace
