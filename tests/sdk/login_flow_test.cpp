/*
 * Drives the SDK's login panels by taps and typed text against the in-process services server, and
 * checks the stored account, the toasts and the game's callbacks. A typical test builds the SDK,
 * waits for a panel, taps a button and steps frames until the continuation counter or the next
 * panel shows that the reply has arrived. Login state is read back through ZylSDK's static
 * accessors, while verification codes come from the server's store. The flows covered are guest
 * login, registration, password reset, binding a guest to an address, the agreement tick and a
 * reply to destroyed panels.
 */
#include <gtest/gtest.h>

#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/host/sdk_host.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone_signup.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "tests/sdk/login_fixture.h"
#include "tests/support/services_codes.h"

namespace {

using sdk::ZylSDK;
using sdk::ZylTranslate;

// GoogleTest constructs a new object for each test, so each one starts its own server with an
// empty data directory and a continuation counter of 0.
class LoginFlowTest : public testing::Test, protected sdk_test::LoginFixture {
 protected:
  sdk::PreferenceStore& Prefs() { return sdk::SdkHost::Preferences(); }
  // The stored login state as the account facade reads it.
  struct Stored {
    uint32_t account;
    uint32_t player;
    std::string token;
    bool guest;
  };
  // Returns a copy, so a state taken after one login can still be compared after a later Build has
  // changed the stored one.
  Stored State() {
    return {ZylSDK::Account(), ZylSDK::PlayerID(), ZylSDK::Token(), ZylSDK::IsGuest()};
  }
  // All four parts have to be unset, so a token or guest flag left behind by a refused login fails
  // the check too.
  bool NoAccountStored() {
    return !ZylSDK::IsAccount() && !ZylSDK::IsPlayerID() && ZylSDK::Token().empty() &&
           !ZylSDK::IsGuest();
  }
};

TEST_F(LoginFlowTest, GuestLoginStoresTheStateAndAGuestIsNeverLoggedInAtOnce) {
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  EXPECT_FALSE(world.Visible("ZylSDKInit/content/startBT"));
  EXPECT_FALSE(world.Visible("ZylSDKInit/content/logoutBT"));
  world.Tap("guestBT");
  EXPECT_TRUE(sdk::ZylLoading::IsOpen(sdk::ZylSDKInit::kGuestLabel));
  // The reply is handled while frames are stepped, so the counter is polled here instead of being
  // read right after the tap.
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  const Stored guest = State();
  EXPECT_NE(guest.account, 0u);
  EXPECT_NE(guest.player, 0u);
  EXPECT_FALSE(guest.token.empty());
  EXPECT_TRUE(guest.guest);
  EXPECT_EQ(Prefs().GetInt(ZylSDK::kGuest), 1);
  EXPECT_EQ(Prefs().GetString(ZylSDK::kAccount), std::to_string(guest.account));
  ASSERT_EQ(playerIds.size(), 1u);
  EXPECT_EQ(playerIds[0], std::make_pair(guest.account, guest.player)) << "a first login";
  EXPECT_FALSE(world.Visible("ZylSDK")) << "the panels close";
  EXPECT_FALSE(ZylSDK::serverDic) << "a guest has no zones";
  // Lets the remaining requests finish, so that the next Build does not start with one in flight.
  AwaitIdle();

  // The next start: a guest sees the login panel with the guest tip, and continues as itself.
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  // Still 1: for a guest, Build(true) stops at the panel, and only the tap on guestBT below raises
  // the counter to 2.
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(world.Visible("ZylSDKInit/content/logoutBT"));
  EXPECT_EQ(world.TextAt("guestIDText"), ZylTranslate::Translate("sdkGuestID") +
                                             ZylTranslate::Translate("sdkGuest") +
                                             std::to_string(guest.account));
  EXPECT_TRUE(world.Visible("ZylTip/tip"));
  EXPECT_EQ(sdk::ZylTip::View()->tip->contentText->text(), ZylTranslate::Translate("sdkGuestTip"));
  world.Tap("ZylTip/tip/content/button");
  EXPECT_FALSE(world.Visible("ZylTip/tip"));
  world.Tap("guestBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 2; }));
  // The same account and token after the second tap show that the stored guest was continued and
  // no new one was created.
  EXPECT_EQ(State().account, guest.account);
  EXPECT_EQ(State().token, guest.token);
  AwaitIdle();
}

TEST_F(LoginFlowTest, EmailRegistrationWithTheCodeFromTheStore) {
  const std::string address = "newfarmer@farm.test";
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  world.Tap("loginBTParent/Email");
  ASSERT_TRUE(Await("ZylSDKEmail"));
  EXPECT_EQ(world.TextAt("ZylSDKEmail/content/titleText"), ZylTranslate::Translate("sdkEmail"));

  // A malformed address is refused before anything is sent.
  world.Type("emailInput", "not an address");
  world.Tap("ZylSDKEmail/content/nextBT");
  EXPECT_EQ(Toast(), ZylTranslate::Translate("sdkEmailCorrect"));
  EXPECT_FALSE(sdk::ZylLoading::IsOpen("SDK邮箱账号检查"));

  world.Type("emailInput", address);
  world.Tap("ZylSDKEmail/content/nextBT");
  // An address without an account leads to the signup panel; a registered one leads to
  // ZylSDKPhoneLogin, as the password test shows.
  ASSERT_TRUE(Await("ZylSDKPhoneSignup"));
  EXPECT_EQ(world.TextAt("ZylSDKPhoneSignup/content/phoneText"),
            ZylTranslate::Translate("sdkEmail:", address));
  EXPECT_TRUE(world.Visible("passwordObj"));
  EXPECT_EQ(world.TextAt("codeText"), ZylTranslate::Translate("sdkCode"));

  world.Tap("codeBT");
  AwaitIdle();
  EXPECT_EQ(Toast(), ZylTranslate::Translate("sdkCodeSend"));
  const auto code = Code(address, "register");
  ASSERT_TRUE(code);
  EXPECT_FALSE(world.host.Logged(std::to_string(*code))) << "the reply carries no code";
  world.Frame();
  // The label shows 59 seconds after a single frame, so the countdown is already running when
  // codeBT is tapped again.
  EXPECT_EQ(world.TextAt("codeText"), ZylTranslate::Translate("sdkCodeWait", 59));
  // A second tap during the countdown sends nothing.
  world.Tap("codeBT");
  EXPECT_FALSE(sdk::ZylLoading::IsOpen(sdk::ZylSDKPhoneSignup::kCodeLabel));
  // The stored code is unchanged, so the one read above can still be used for the attempts below.
  EXPECT_EQ(Code(address, "register"), code);

  struct Attempt {
    std::string code;
    std::string password;
    const char* toast;  // the key of the tip shown
  };
  // Each row has one fault: no code, no password, a password of five characters, or a code that is
  // one too high. If the store holds 123456, the last row types 123457. That failed attempt must
  // not use up the stored code, because the registration after the loop succeeds with it.
  const Attempt refused[] = {
      {"", "secret1", "sdkCodePlease"},
      {std::to_string(*code), "", "sdkPasswordPlease"},
      {std::to_string(*code), "five5", "WCodePasswordLengthNotEnough"},
      {std::to_string(*code + 1), "secret1", "WCodeMobileVerificationCodeError"},
  };
  for (const Attempt& a : refused) {
    world.Type("ZylSDKPhoneSignup/content/codeInput", a.code);
    world.Type("ZylSDKPhoneSignup/content/passwordObj/passwordInput", a.password);
    world.Tap("signupBT");
    AwaitIdle();
    EXPECT_EQ(Toast(), ZylTranslate::Translate(a.toast)) << a.toast;
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(NoAccountStored());
  }
  // Six characters are enough.
  world.Type("ZylSDKPhoneSignup/content/codeInput", std::to_string(*code));
  world.Type("ZylSDKPhoneSignup/content/passwordObj/passwordInput", "six666");
  world.Tap("signupBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  const Stored account = State();
  EXPECT_NE(account.account, 0u);
  EXPECT_FALSE(account.guest);
  // The key must be absent, not merely 0; a guest login stores 1 under it.
  EXPECT_FALSE(Prefs().HasKey(ZylSDK::kGuest));
  EXPECT_FALSE(Code(address, "register")) << "a code is good once";
  // A full account fetches its zones.
  ASSERT_TRUE(world.RunUntil([] { return ZylSDK::serverDic.has_value(); }));
  EXPECT_TRUE(ZylSDK::serverDic->at(sdk::ZylEnum::ServerType::FormalGlobal));
  AwaitIdle();

  // The next start logs a full account in at once, without a panel.
  Build(true);
  ASSERT_TRUE(world.RunUntil([this] { return continued == 2; }));
  EXPECT_FALSE(world.Visible("ZylSDKInit"));
  AwaitIdle();
}

TEST_F(LoginFlowTest, PhoneRegistrationInChinese) {
  // The language has to be set before Build, because it decides whether the panel offers the phone
  // login.
  UseLanguage("ChineseSimplified");
  const std::string phone = "13800000001";
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  ASSERT_TRUE(world.Visible("loginBTParent/Phone")) << "offered in simplified Chinese";
  EXPECT_EQ(world.TextAt("loginBTParent/Phone/titleText"), "手机登录");
  world.Tap("loginBTParent/Phone");
  ASSERT_TRUE(Await("ZylSDKPhone"));
  // One fault each, measured against the accepted number of eleven digits: ten digits, a leading
  // 2, a letter in last place, and a country prefix.
  for (const char* wrong : {"1380000000", "23800000001", "1380000000a", "+8613800000001"}) {
    world.Type("phoneInput", wrong);
    world.Tap("ZylSDKPhone/content/nextBT");
    EXPECT_EQ(Toast(), ZylTranslate::Translate("sdkPhoneCorrect")) << wrong;
  }
  world.Type("phoneInput", phone);
  world.Tap("ZylSDKPhone/content/nextBT");
  ASSERT_TRUE(Await("ZylSDKPhoneSignup"));
  world.Tap("codeBT");
  AwaitIdle();
  const auto code = Code(phone, "register");
  ASSERT_TRUE(code);
  world.Type("ZylSDKPhoneSignup/content/codeInput", std::to_string(*code));
  // Six characters but eighteen bytes in UTF-8: a password outside ASCII has to pass the length
  // check and reach the server intact.
  world.Type("ZylSDKPhoneSignup/content/passwordObj/passwordInput", "密码很安全的");
  world.Tap("signupBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  EXPECT_FALSE(State().guest);
  EXPECT_FALSE(State().token.empty());
  AwaitIdle();
}

TEST_F(LoginFlowTest, PasswordLoginRefusesAWrongPasswordAndResetsAForgottenOne) {
  const std::string address = "oldfarmer@farm.test";
  // Creates the account on the server without logging the SDK in; with a full account stored,
  // Build(true) would skip the panel.
  RegisterEmail(address, "right-pass");
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  world.Tap("loginBTParent/Email");
  ASSERT_TRUE(Await("ZylSDKEmail"));
  world.Type("emailInput", address);
  world.Tap("ZylSDKEmail/content/nextBT");
  ASSERT_TRUE(Await("ZylSDKPhoneLogin"));
  EXPECT_EQ(world.TextAt("loginText"), ZylTranslate::Translate("sdkLogin"));

  world.Tap("ZylSDKPhoneLogin/content/loginBT");
  EXPECT_EQ(Toast(), ZylTranslate::Translate("sdkEnterPasswordPlease"));
  world.Type("ZylSDKPhoneLogin/content/passwordInput", "wrong-pass");
  world.Tap("ZylSDKPhoneLogin/content/loginBT");
  AwaitIdle();
  EXPECT_EQ(Toast(), ZylTranslate::Translate("WCodeLoginFail"));
  EXPECT_EQ(continued, 0);
  EXPECT_TRUE(NoAccountStored());
  EXPECT_TRUE(world.Visible("ZylSDKPhoneLogin")) << "the panel keeps its inputs";

  // Forgotten: a new password with a code, which logs in.
  world.Tap("fogetBT");
  ASSERT_TRUE(Await("ZylSDKPhoneForget"));
  world.Tap("ZylSDKPhoneForget/content/codeBT");
  AwaitIdle();
  const auto code = Code(address, "forgetPassword");
  ASSERT_TRUE(code);
  world.Type("ZylSDKPhoneForget/content/codeInput", "12a4");  // read as 0
  world.Type("ZylSDKPhoneForget/content/passwordInput", "new-pass");
  world.Tap("ZylSDKPhoneForget/content/loginBT");
  AwaitIdle();
  EXPECT_EQ(Toast(), ZylTranslate::Translate("WCodeMobileVerificationCodeError"));
  // The right code is made to expire in the store, so the refusal below comes from its age and not
  // from wrong digits.
  testing_support::ExpireVerificationCode(dir.path(), address, "forgetPassword");
  // Only the code is typed again; the password field still holds the new password from the attempt
  // before.
  world.Type("ZylSDKPhoneForget/content/codeInput", std::to_string(*code));
  world.Tap("ZylSDKPhoneForget/content/loginBT");
  AwaitIdle();
  EXPECT_EQ(Toast(), ZylTranslate::Translate("WCodeMobileVerificationCodeError"))
      << "an expired code is refused";
  EXPECT_EQ(continued, 0);

  // A new code once the countdown has run out.
  world.Tap("ZylSDKPhoneForget/content/codeBT");
  EXPECT_FALSE(sdk::ZylLoading::IsOpen("SDK忘记密码验证码"));
  // Each frame advances the clock by one second, so sixty of them outlast the countdown whatever
  // time the earlier waits have used.
  for (int second = 0; second < 60; ++second) {
    world.Frame(1);
  }
  EXPECT_EQ(world.TextAt("ZylSDKPhoneForget/content/codeBT/codeText"),
            ZylTranslate::Translate("sdkCode"));
  world.Tap("ZylSDKPhoneForget/content/codeBT");
  AwaitIdle();
  // The code is read from the store again, because the one held in the local variable has expired.
  world.Type("ZylSDKPhoneForget/content/codeInput",
             std::to_string(*Code(address, "forgetPassword")));
  world.Tap("ZylSDKPhoneForget/content/loginBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  const Stored account = State();
  EXPECT_FALSE(account.guest);
  AwaitIdle();

  // The old password no longer logs in; the new one does.
  ZylSDK::ClearAccount();
  // With the account cleared, Build(true) stops at the panel, which the password checks need.
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  world.Tap("loginBTParent/Email");
  world.Type("emailInput", address);
  world.Tap("ZylSDKEmail/content/nextBT");
  ASSERT_TRUE(Await("ZylSDKPhoneLogin"));
  world.Type("ZylSDKPhoneLogin/content/passwordInput", "right-pass");
  world.Tap("ZylSDKPhoneLogin/content/loginBT");
  AwaitIdle();
  EXPECT_EQ(Toast(), ZylTranslate::Translate("WCodeLoginFail"));
  world.Type("ZylSDKPhoneLogin/content/passwordInput", "new-pass");
  world.Tap("ZylSDKPhoneLogin/content/loginBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 2; }));
  // The account number is the same as after the reset, so the reset changed the password of the
  // existing account and did not create another.
  EXPECT_EQ(State().account, account.account);
  AwaitIdle();
}

TEST_F(LoginFlowTest, AGuestBindsAnEmailAndAnAddressBoundToTheGameIsRefused) {
  const std::string bound = "taken@farm.test";
  RegisterEmail(bound, "taken-pass");
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  world.Tap("guestBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 1; }));
  AwaitIdle();
  // Kept to prove after the binding that the account number has not changed.
  const uint32_t guest = State().account;

  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  world.Tap("ZylTip/tip/content/button");
  // The e-mail button that offers a login to a new player offers a link once a guest is stored.
  EXPECT_EQ(world.TextAt("loginBTParent/Email/titleText"), ZylTranslate::Translate("sdkLinkEmail"));
  world.Tap("loginBTParent/Email");
  ASSERT_TRUE(Await("ZylSDKEmail"));
  EXPECT_EQ(world.TextAt("ZylSDKEmail/content/titleText"), ZylTranslate::Translate("sdkLinkEmail"));
  world.Type("emailInput", bound);
  world.Tap("ZylSDKEmail/content/nextBT");
  // The refusal already comes at the address step, so the guest stays on the e-mail panel and can
  // type another address there.
  AwaitIdle();
  EXPECT_EQ(Toast(), ZylTranslate::Translate("WCodeAccountAlreadyBoundModule"));
  EXPECT_TRUE(world.Visible("ZylSDKEmail"));

  // A new address: the registration binds it to the guest.
  const std::string fresh = "guest_binds@farm.test";
  world.Type("emailInput", fresh);
  world.Tap("ZylSDKEmail/content/nextBT");
  ASSERT_TRUE(Await("ZylSDKPhoneSignup"));
  EXPECT_EQ(world.TextAt("signupText"), ZylTranslate::Translate("sdkLink"));
  world.Tap("codeBT");
  AwaitIdle();
  world.Type("ZylSDKPhoneSignup/content/codeInput", std::to_string(*Code(fresh, "register")));
  world.Type("ZylSDKPhoneSignup/content/passwordObj/passwordInput", "bind-pass");
  world.Tap("signupBT");
  ASSERT_TRUE(world.RunUntil([this] { return continued == 2; }));
  EXPECT_EQ(State().account, guest) << "the guest became the e-mail account";
  EXPECT_FALSE(State().guest);
  // One entry comes from the guest login and one from the binding, both with the guest's account
  // number.
  ASSERT_EQ(playerIds.size(), 2u);
  EXPECT_EQ(playerIds.back().first, guest);
  AwaitIdle();
}

TEST_F(LoginFlowTest, TheAgreementMustBeTickedAndIsTickedAgainAtEveryShow) {
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  // The panel opens with the agreement ticked, so this tap removes the tick; after that neither
  // the guest nor the e-mail button may go any further.
  world.Tap("agreeBT");
  EXPECT_FALSE(world.Visible("agreeImage"));
  world.Tap("guestBT");
  EXPECT_EQ(Toast(), ZylTranslate::Translate("sdkAgreementTip"));
  world.Tap("loginBTParent/Email");
  EXPECT_FALSE(world.Visible("ZylSDKEmail"));
  EXPECT_FALSE(sdk::ZylLoading::IsOpen(sdk::ZylSDKInit::kGuestLabel));
  // Building the panel's content again stands for a new show, and it must restore both the image
  // and the isAgree flag.
  ZylSDK::sdk()->initUI->BuildInitUI();
  EXPECT_TRUE(world.Visible("agreeImage"));
  EXPECT_TRUE(ZylSDK::sdk()->initUI->isAgree);
  // The agreement names both documents as links.
  const std::string agreement = ZylSDK::sdk()->initUI->agreeText->text();
  EXPECT_NE(agreement.find("<color=blue>【" + ZylTranslate::Translate("sdkAgreementAccount")),
            std::string::npos);
  EXPECT_EQ(ZylSDK::sdk()->initUI->agreeText->links().size(), 2u);
}

// A reply that arrives after the SDK's views were destroyed touches none of them.
TEST_F(LoginFlowTest, AReplyAfterThePanelsWereDestroyedTouchesNoView) {
  Build(true);
  ASSERT_TRUE(Await("ZylSDKInit"));
  world.Tap("guestBT");
  ASSERT_TRUE(sdk::ZylLoading::IsOpen(sdk::ZylSDKInit::kGuestLabel));
  world.Find("ZylSDKLayer")->Destroy();
  // Completes the destruction now, so the panels are gone before the frames below deliver the
  // reply.
  platform::Node::FlushDestroyed();
  // The request still runs to its end without its panel. The wait watches the tasks in flight
  // because the continuation counter is expected to stay 0.
  ASSERT_TRUE(world.RunUntil([] { return sdk::ZylSDKHttp::TasksInFlight() == 0; }));
  world.Frame();
  // The loading id must close even though the panel that opened it is gone, or AwaitIdle could not
  // succeed afterwards.
  EXPECT_FALSE(sdk::ZylLoading::IsOpen(sdk::ZylSDKInit::kGuestLabel));
  EXPECT_EQ(continued, 0);
  EXPECT_TRUE(NoAccountStored()) << "the login of a destroyed panel is dropped";

  // The SDK makes its views again on the next use.
  Build(true);
  EXPECT_TRUE(Await("ZylSDKInit"));
}

}  // namespace
