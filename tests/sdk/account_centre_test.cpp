// The account centre, the zone list and the social sign-ins against the stand-in services
// server, played on a test canvas.
#include <gtest/gtest.h>

#include "platform/outside/facebook_login.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/host/sdk_host.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_server.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_fb_login.h"
#include "sdk/zyl_sdk_google_login.h"
#include "sdk/zyl_sdk_wx_login.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "standin/servers/services_store.h"
#include "tests/sdk/login_fixture.h"

namespace {

using sdk::ZylSDK;
using sdk::ZylTranslate;

// gtest builds a fresh fixture for each test, so exits starts at 0 and the scripted Facebook
// client has recorded no calls yet.
class AccountCentreTest : public testing::Test, protected sdk_test::LoginFixture {
 protected:
  AccountCentreTest() {
    sdk::ZylSDK::onExitGame = [this] { ++exits; };
    // The fixture and the SDK share this one client, so a test can queue results on it and read
    // back the calls the SDK made.
    facebook = std::make_shared<platform::ScriptedFacebookLogin>();
    sdk::ZylSDKFBLogin::SetClient(facebook);
  }
  // The client is registered through a static function and would otherwise outlast the test, so
  // the destructor takes it out again.
  ~AccountCentreTest() override { sdk::ZylSDKFBLogin::SetClient(nullptr); }

  // A WeChat sign-in on a device with nothing stored: a new full account.
  void WeChatAccount(const std::string& code) {
    // The callback only starts the sign-in. The account kind changes once the server has answered,
    // which is why the next step waits for it. A stored full account would be rebound instead of a
    // new one being created.
    sdk::ZylSDKWXLogin::WXLoginCallback(code);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
    // checks still run afterwards.
    ASSERT_TRUE(world.RunUntil(
        [] { return ZylSDK::AccountTypeNow() == ZylSDK::AccountType::AccountAccount; }));
    AwaitIdle();
  }
  void GuestAccount() {
    Build(false);
    ASSERT_TRUE(Await("ZylSDKInit"));
    world.Tap("guestBT");
    // The wait is for exactly one continuation, so a count that had already run past 1 would fail
    // here.
    ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
    AwaitIdle();
  }
  // Opens the account centre as the settings panel does.
  bool OpenAccount() {
    // Two flags keep "answered with false" apart from "not answered yet". The callback writes to
    // these locals by reference, so the helper waits for it before it returns.
    bool answered = false;
    bool shown = false;
    ZylSDK::ShowAccount([&](bool ok) {
      answered = true;
      shown = ok;
    });
    EXPECT_TRUE(world.RunUntil([&] { return answered; }));
    return shown;
  }
  sdk::ZylSDKAccount* Account() { return ZylSDK::sdk()->accountUI; }
  std::string Tr(const std::string& key) { return ZylTranslate::Translate(key); }
  // Presses the dialog's first (OK) or second (cancel) button.
  void Answer(bool ok) {
    // The dialog has to be showing already. Both buttons are found by path under the same tip
    // node, whichever panel opened it.
    ASSERT_TRUE(world.Visible("ZylTip/tip"));
    world.Tap(ok ? "ZylTip/tip/content/button1" : "ZylTip/tip/content/button2");
  }

  int exits = 0;
  std::shared_ptr<platform::ScriptedFacebookLogin> facebook;
};

TEST_F(AccountCentreTest, AGuestSeesTheBindButtonAndLogOutButNoRows) {
  GuestAccount();
  ASSERT_TRUE(OpenAccount());
  EXPECT_TRUE(world.Visible("ZylSDKAccount"));
  EXPECT_EQ(world.TextAt("ZylSDKAccount/content/titleText"), Tr("sdkAccountCenter"));
  // A guest's line has the word for guest between the label and the number; a full account's line,
  // checked in the next test, goes straight from label to number.
  EXPECT_EQ(world.TextAt("accountText"),
            Tr("sdkGuestID") + Tr("sdkGuest") + std::to_string(ZylSDK::Account()));
  EXPECT_TRUE(world.Visible("ZylSDKAccount/content/linkBT"));
  EXPECT_TRUE(world.Visible("ZylSDKAccount/content/logoutBT"));
  EXPECT_FALSE(world.Visible("ZylSDKAccount/content/switchBT"));
  EXPECT_FALSE(world.Visible("linkBTParent"));
  EXPECT_FALSE(world.Visible("ZylSDKAccount/content/switchServerBT")) << "a guest has no zones";
  EXPECT_FALSE(world.Visible("ZylSDKAccount/content/identifyBT")) << "outside the China region";
  // 600 is the height without any rows. The next test expects the same 600 for two rows, and more
  // only from four rows on.
  EXPECT_EQ(Account()->ContentHeight(), 600);

  // Binding leaves to the login screen, where the guest binds a login.
  world.Tap("ZylSDKAccount/content/linkBT");
  // Binding leaves at once and without a dialog, and the account is still the stored guest
  // afterwards.
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(ZylSDK::IsGuest());

  // Logging out forgets the guest.
  ASSERT_TRUE(OpenAccount());
  world.Tap("ZylSDKAccount/content/logoutBT");
  EXPECT_EQ(sdk::ZylTip::View()->tip->contentText->rawText(), Tr("sdkGuestLogOutTip"));
  Answer(false);
  EXPECT_TRUE(ZylSDK::IsAccount()) << "cancel keeps the account";
  // The cancelled dialog left the account centre open, so the same button can be pressed again
  // without reopening it.
  world.Tap("ZylSDKAccount/content/logoutBT");
  Answer(true);
  EXPECT_FALSE(ZylSDK::IsAccount());
  // One exit came from the bind button and one from the confirmed log-out; the cancelled dialog
  // added none.
  EXPECT_EQ(exits, 2);
}

TEST_F(AccountCentreTest, AFullAccountHasARowPerOfferedTypeAndItsHeightFollows) {
  struct Case {
    const char* language;
    bool review;
    float height;
    std::vector<std::string> rows;  // visible rows, in order
  } cases[] = {
      // WeChat is bound, so it is offered even where it would not be.
      {"English", false, 700, {"linkedWechat", "linkGoogle", "linkFacebook", "linkEmail"}},
      {"ChineseSimplified",
       false,
       800,
       {"linkPhone", "linkedWechat", "linkGoogle", "linkFacebook", "linkEmail"}},
      // In review neither Google nor Facebook is offered.
      {"English", true, 600, {"linkedWechat", "linkEmail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    UseLanguage(c.language);
    // Without this the account of the previous case would still be stored, and the WeChat sign-in
    // would rebind it instead of signing in afresh.
    ZylSDK::ClearAccount();
    // The code is built from the language, so the first and third cases both sign in as wx-English
    // while the second uses wx-ChineseSimplified.
    WeChatAccount(std::string("wx-") + c.language);
    // The flag is set after the sign-in but before the centre opens, because the rows and the
    // log-out button are expected to follow it. It is cleared at the end of the loop body, so the
    // next sign-in runs outside review.
    sdk::ZylConfig::SetIsReview(c.review);
    ASSERT_TRUE(OpenAccount());
    EXPECT_EQ(world.TextAt("accountText"), Tr("sdkGuestID") + std::to_string(ZylSDK::Account()));
    EXPECT_FALSE(world.Visible("ZylSDKAccount/content/linkBT"));
    EXPECT_TRUE(world.Visible("ZylSDKAccount/content/switchBT"));
    EXPECT_EQ(world.Visible("ZylSDKAccount/content/logoutBT"), c.review)
        << "a full account logs out only in review";
    // Two rows give 600, four give 700 and five give 800, so hidden rows must not count towards
    // the height.
    EXPECT_EQ(Account()->ContentHeight(), c.height);
    std::vector<std::string> rows;
    std::vector<float> ys;
    platform::Node* parent = world.Find("linkBTParent");
    for (int i = 0; i < parent->childCount(); ++i) {
      // Rows that are not offered stay in the tree as inactive children, so the child count alone
      // says nothing about what the player sees.
      if (parent->child(i)->activeSelf()) {
        rows.push_back(parent->child(i)->name());
        ys.push_back(parent->child(i)->anchoredPosition().y);
      }
    }
    std::vector<std::pair<float, std::string>> ordered;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Rows further down have a smaller y, so the sign is flipped to make an ascending sort run
      // from top to bottom. Rows at y -50 and -150, for instance, become 50 and 150.
      ordered.emplace_back(-ys[i], rows[i]);
    }
    // Pairs compare by position first and by name only on a tie, so the result does not depend on
    // the order of the children.
    std::sort(ordered.begin(), ordered.end());
    rows.clear();
    for (const auto& entry : ordered) {
      rows.push_back(entry.second);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(world.TextAt("linkedWechat/infoText"), std::string("wx-") + c.language);
    EXPECT_FALSE(world.Visible("linkedWechat/changeBT")) << "only a phone row can be changed";
    EXPECT_TRUE(world.Visible("linkedWechat/iconWechat"));
    EXPECT_FALSE(world.Visible("linkedWechat/iconPhone"));
    EXPECT_EQ(world.TextAt("linkEmail/titleText"), Tr("sdkLinkEmail"));
    sdk::ZylConfig::SetIsReview(false);
    AwaitIdle();
  }
}

TEST_F(AccountCentreTest, TheZoneButtonNeedsTwoOpenZonesAndAChangeStoresTheZone) {
  WeChatAccount("wx-zones");
  // The stand-in publishes both production zones open.
  ASSERT_TRUE(world.RunUntil([] { return ZylSDK::serverDic.has_value(); }));
  ASSERT_TRUE(OpenAccount());
  ASSERT_TRUE(world.Visible("ZylSDKAccount/content/switchServerBT"));
  EXPECT_EQ(world.TextAt("switchServerText"), Tr("sdkServerChange"));

  world.Tap("ZylSDKAccount/content/switchServerBT");
  ASSERT_TRUE(world.Visible("ZylSDKServer"));
  EXPECT_EQ(world.TextAt("ZylSDKServer/content/titleText"), Tr("sdkServerChange"));
  // Neither zone is the one in force, so both rows offer the change and neither carries the mark
  // of the current zone.
  for (const char* zone : {"FormalGlobal", "FormalCn"}) {
    const std::string row = std::string("serverParent/") + zone;
    EXPECT_TRUE(world.Visible(row));
    EXPECT_EQ(world.TextAt(row + "/infoText"), Tr(zone));
    EXPECT_TRUE(world.Visible(row + "/changeBT")) << "the environment in force is Dev";
    EXPECT_FALSE(world.Visible(row + "/currentImage"));
  }
  // Back, and the change: confirmed, it stores the zone, forgets the account and leaves.
  world.Tap("ZylSDKServer/content/backBT");
  EXPECT_TRUE(world.Visible("ZylSDKAccount"));
  world.Tap("ZylSDKAccount/content/switchServerBT");
  world.Tap("serverParent/FormalGlobal/changeBT");
  // The dialog names the zone by its translated name, wrapped in Chinese brackets before it is put
  // into the sentence.
  EXPECT_EQ(sdk::ZylTip::View()->tip->contentText->rawText(),
            ZylTranslate::Translate("sdkServerChangeTip",
                                    sdk::ZylString::BracketsCN(Tr("FormalGlobal"))));
  Answer(false);
  EXPECT_TRUE(ZylSDK::IsAccount());
  // Cancelling leaves the zone list open, so the row's button is still there for the second try.
  world.Tap("serverParent/FormalGlobal/changeBT");
  Answer(true);
  // The choice is stored as the number of the enum value, so renumbering ServerType would change
  // the meaning of stored preferences.
  EXPECT_EQ(sdk::SdkHost::Preferences().GetInt("kServerZone"),
            static_cast<int>(sdk::ZylEnum::ServerType::FormalGlobal));
  EXPECT_FALSE(ZylSDK::IsAccount());
  EXPECT_EQ(exits, 1);
}

TEST_F(AccountCentreTest, AZoneMapWithOneOpenZoneHidesTheButtonButListsBoth) {
  WeChatAccount("wx-one-zone");
  app.Store().SetAccountZones(ZylSDK::Account(), {{"FormalGlobal", true}, {"FormalCn", false}});
  // The zones are read at login: log in again with the stored account.
  ZylSDK::serverDic.reset();
  ZylSDK::InvokeLogin(false, ZylSDK::Account(), ZylSDK::PlayerID(), ZylSDK::Token());
  ASSERT_TRUE(world.RunUntil([] { return ZylSDK::serverDic.has_value(); }));
  // at() throws for a missing key, so this also shows that the closed zone is present in the map
  // and not merely left out.
  EXPECT_EQ(ZylSDK::serverDic->at(sdk::ZylEnum::ServerType::FormalCn), false);
  ASSERT_TRUE(OpenAccount());
  EXPECT_FALSE(world.Visible("ZylSDKAccount/content/switchServerBT"));
  // The button that leads to the list is hidden in this state, so the list is built directly.
  ZylSDK::sdk()->serverUI->BuildServerUI();
  EXPECT_TRUE(world.Visible("serverParent/FormalCn")) << "listed with false, still listed";
  EXPECT_TRUE(world.Visible("serverParent/FormalGlobal"));
}

TEST_F(AccountCentreTest, DeletionForgetsTheAccountOnlyWhenTheServerDeletedIt) {
  WeChatAccount("wx-delete");
  // A full account gets the log-out button only in review, and for such an account confirming it
  // asks the server for a deletion.
  sdk::ZylConfig::SetIsReview(true);
  const uint32_t account = ZylSDK::Account();
  ASSERT_TRUE(OpenAccount());

  // A refusal of the server (here a token it does not know) keeps the account.
  const std::string token = ZylSDK::Token();
  ZylSDK::Token("not-issued");
  world.Tap("ZylSDKAccount/content/logoutBT");
  Answer(true);
  // The label is checked before any waiting, while the request is still under way; after AwaitIdle
  // it could have closed again.
  EXPECT_TRUE(sdk::ZylLoading::IsOpen(sdk::ZylSDKAccount::kDeleteLabel));
  AwaitIdle();
  EXPECT_TRUE(ZylSDK::IsAccount()) << "a refused deletion is no deletion";
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(Toast(), Tr("WebResponseCodeAuthFail"));
  EXPECT_TRUE(app.Store().FindAccount(account));

  // With the issued token back in place the same two taps succeed, so the token alone made the
  // difference.
  ZylSDK::Token(token);
  world.Tap("ZylSDKAccount/content/logoutBT");
  Answer(true);
  AwaitIdle();
  EXPECT_FALSE(ZylSDK::IsAccount());
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(app.Store().FindAccount(account));
  sdk::ZylConfig::SetIsReview(false);
}

TEST_F(AccountCentreTest, SwitchingLeavesWithoutForgettingAndSignsOutOfBoundSignIns) {
  WeChatAccount("wx-switch");
  // Bind Facebook through the account centre: a full account rebinds.
  ASSERT_TRUE(OpenAccount());
  world.Tap("linkFacebook");
  ASSERT_TRUE(
      world.RunUntil([] { return ZylSDK::IsLinkWithLoginType(ZylSDK::LoginType::Facebook); }));
  AwaitIdle();
  // The whole list is compared, so a second initialisation or an early log-out would fail as well
  // as a missing call.
  EXPECT_EQ(facebook->calls(),
            (std::vector<std::string>{"Init", "ActivateApp", "LogIn public_profile"}));
  EXPECT_TRUE(world.Visible("linkedFacebook")) << "the centre is shown again after the rebind";
  world.Tap("ZylSDKAccount/content/switchBT");
  EXPECT_EQ(sdk::ZylTip::View()->tip->contentText->rawText(), Tr("sdkAccountSwitchTip"));
  Answer(true);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(ZylSDK::IsAccount()) << "the stored account stays";
  // Facebook is bound to this account and Google is not, so only the Facebook sign-out may appear
  // in the log.
  EXPECT_EQ(facebook->calls().back(), "LogOut");
  EXPECT_TRUE(world.host.Logged("注销fb登录"));
  EXPECT_FALSE(world.host.Logged("注销google登录"));
}

TEST_F(AccountCentreTest, SocialSignInsByTheStoredAccountKind) {
  // A stored guest binds WeChat to itself.
  GuestAccount();
  const uint32_t guest = ZylSDK::Account();
  sdk::ZylSDKWXLogin::WXLoginCallback("wx-bind");
  ASSERT_TRUE(world.RunUntil([] { return !ZylSDK::IsGuest(); }));
  EXPECT_EQ(ZylSDK::Account(), guest) << "the guest itself became the full account";
  AwaitIdle();
  // A full account that signs in with Google is rebound, not logged in anew.
  sdk::ZylSDKGoogleLogin::GoogleLoginCallback("google-id-1");
  ASSERT_TRUE(
      world.RunUntil([] { return ZylSDK::IsLinkWithLoginType(ZylSDK::LoginType::Google); }));
  AwaitIdle();
  EXPECT_EQ(ZylSDK::Account(), guest);
  EXPECT_EQ(app.Store().FindAccount(guest)->googleId, "google-id-1");
  // The sign-ins' credentials stay out of the adapters' log lines. (The stand-in server names
  // a social account by its credential, so the bound-logins reply shows it as the account's
  // id.)
  for (const auto* lines : {&world.host.logs, &world.host.errors}) {
    for (const std::string& line : *lines) {
      // rfind with start position 0 can match only at the beginning of the line, which makes it a
      // test for the prefix.
      if (line.rfind("取得登录账号：", 0) == 0) {
        continue;
      }
      EXPECT_EQ(line.find("wx-bind"), std::string::npos) << line;
      EXPECT_EQ(line.find("google-id-1"), std::string::npos) << line;
    }
  }
  // These lines prove that the callbacks did log something; without them the search above would
  // also pass on an empty log.
  EXPECT_TRUE(world.host.Logged("收到wx回调:***"));
  EXPECT_TRUE(world.host.Logged("收到google回调:***"));

  // Empty results: WeChat says nothing, Google shows the network error.
  sdk::ZylTip::tipLiteAnimate = false;
  sdk::ZylSDKWXLogin::WXLoginCallback("");
  world.Frame();
  EXPECT_EQ(Toast(), "");
  sdk::ZylSDKGoogleLogin::GoogleLoginCallback("");
  EXPECT_EQ(Toast(), Tr("sdkNetworkError"));

  // A Facebook sign-in that fails only logs, and its label closes.
  platform::FacebookLoginClient::Result failed;
  failed.kind = platform::FacebookLoginClient::Result::Kind::Error;
  failed.error = "denied";
  // The result is queued before the sign-in starts, so the scripted client has it ready when
  // InitFB reaches the login.
  facebook->PushResult(failed);
  sdk::ZylSDKFBLogin::InitFB();
  world.Frame();
  EXPECT_FALSE(sdk::ZylLoading::IsOpen(sdk::ZylSDKFBLogin::kLoadingLabel));
  EXPECT_TRUE(world.host.Logged("Error Response:\ndenied"));
}

TEST_F(AccountCentreTest, AFailedFacebookInitialisationClosesItsLabel) {
  // Initialisation fails before any login is tried, so this covers a different way of closing the
  // label than the denied sign-in above.
  facebook->SetInitSucceeds(false);
  sdk::ZylSDKFBLogin::InitFB();
  world.Frame();
  EXPECT_FALSE(sdk::ZylLoading::IsOpen(sdk::ZylSDKFBLogin::kLoadingLabel));
  EXPECT_TRUE(world.host.Logged("Failed to Initialize the Facebook SDK"));
  EXPECT_FALSE(ZylSDK::IsAccount());
}

}  // namespace
