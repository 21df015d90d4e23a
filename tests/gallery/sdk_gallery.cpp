// The SDK's panels and overlays: the login panel for nobody, a guest (with the guest tip) and a
// full account, the phone and e-mail panels, the three credential panels, and the loading,
// tip, offline and web view overlays.
#include "platform/outside/web_view.h"
#include "sdk/host/sdk_host.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_email.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone.h"
#include "sdk/ui/zyl_sdk_phone_forget.h"
#include "sdk/ui/zyl_sdk_phone_login.h"
#include "sdk/ui/zyl_sdk_phone_signup.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_network.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"
#include "sdk/zyl_web_view.h"
#include "tests/gallery/gallery.h"
#include "ui/loading/game_loading.h"

namespace gallery {
namespace {

// The SDK's screens show over the title screen, whose backgrounds reach past the screen.
const ShotOptions kOverTitle{.overflow = {"GameLoading/image1", "GameLoading/image2"}};

void ShowTitleScreen() {
  ui::GameLoading::ShowNothing();
}

// The login panels show over the title screen, on a device with nothing stored.
void SetUpLogin() {
  // The account sits in static members of ZylSDK that outlive a test, so one stored for an earlier
  // picture is cleared before a panel is built.
  sdk::ZylSDK::ClearAccount();
  ShowTitleScreen();
  // The hooks toward the game do nothing here, so a panel that calls one starts nothing behind the
  // picture.
  sdk::ZylSDK::onExitGame = [] {};
  sdk::ZylSDK::onBuildSDK = [] {};
  sdk::ZylSDK::onPlayerID = [](uint32_t, uint32_t) {};
}

// Must run after SetUpLogin or Panels, since both clear the account, and before the panel under
// test is built.
void StoreAccount(bool guest) {
  sdk::ZylSDK::Account(20260418);
  sdk::ZylSDK::PlayerID(1020260418);
  sdk::ZylSDK::Token("gallery-token");
  sdk::ZylSDK::Guest(guest);
}

// The login panels' root shown with one panel in it.
sdk::ZylSDKMono* Panels() {
  SetUpLogin();
  sdk::ZylSDKMono* mono = sdk::ZylSDK::sdk();
  // The root is switched on by hand because these tests never call BuildSDK; each opens the one
  // panel it wants, and isBuildSDK is set to match.
  mono->node()->SetActive(true);
  sdk::ZylSDK::isBuildSDK = true;
  return mono;
}

}  // namespace

TEST_P(Gallery, SdkLoginNobody) {
  SetUpLogin();
  sdk::ZylSDK::BuildSDK(false, [] {});
  Shoot("sdk_login", kOverTitle);
}

TEST_P(Gallery, SdkLoginGuest) {
  SetUpLogin();
  StoreAccount(true);
  // The guest case is the one that passes true; nobody and the full account pass false.
  sdk::ZylSDK::BuildSDK(true, [] {});
  Shoot("sdk_login_guest", kOverTitle);
}

TEST_P(Gallery, SdkLoginAccount) {
  SetUpLogin();
  StoreAccount(false);
  sdk::ZylSDK::BuildSDK(false, [] {});
  Shoot("sdk_login_account", kOverTitle);
}

TEST_P(Gallery, SdkPhone) {
  Panels()->phoneUI->BuildPhoneUI("");
  Shoot("sdk_phone", kOverTitle);
}

TEST_P(Gallery, SdkEmail) {
  Panels()->emailUI->BuildEmailUI("farmer@farm.test");
  Shoot("sdk_email", kOverTitle);
}

TEST_P(Gallery, SdkPasswordLogin) {
  Panels()->phoneLoginUI->BuildPhoneLoginUI(false, "farmer@farm.test");
  Shoot("sdk_password_login", kOverTitle);
}

TEST_P(Gallery, SdkSignupCountingDown) {
  sdk::ZylSDKPhoneSignup* signup = Panels()->phoneSignupUI;
  signup->BuildPhoneSignupUI(true, "13800000000");
  // Set after the build, so that nothing the build does can overwrite them. With 42.5 the
  // countdown is caught midway, half a second from a whole number.
  signup->codeAble = false;
  signup->codeDuration = 42.5f;
  Shoot("sdk_signup", kOverTitle);
}

TEST_P(Gallery, SdkNewPassword) {
  sdk::ZylSDKMono* panels = Panels();
  // Stored here and not earlier, because Panels clears the account on its way through SetUpLogin.
  StoreAccount(true);
  panels->phoneForgetUI->BuildPhoneForgetUI(false, "farmer@farm.test");
  Shoot("sdk_new_password", kOverTitle);
}

TEST_P(Gallery, SdkAccountCentre) {
  sdk::ZylSDKMono* panels = Panels();
  StoreAccount(false);
  panels->accountUI->BuildAccountUI();
  Shoot("sdk_account", kOverTitle);
}

TEST_P(Gallery, SdkLoadingWithConnectionText) {
  ShowTitleScreen();
  sdk::ZylLoading::Loading(sdk::ZylLoading::LoadingType::LoadingAnimate, "SDK审核服信息", true);
  // Needs its own frame count to let the animation run, so only the list of permitted overflows is
  // taken from kOverTitle.
  Shoot("sdk_loading", {.frames = 12, .overflow = kOverTitle.overflow});
  // Takes the same text that Loading was given, so the overlay opened above is the one closed and
  // does not stay for the next test.
  sdk::ZylLoading::LoadingHide("SDK审核服信息");
}

TEST_P(Gallery, SdkToastAndDialog) {
  ShowTitleScreen();
  // The dialog and the light tip go into one picture, and their texts are looked up by key so that
  // they follow the test's language.
  sdk::ZylTip::ShowTip(
      sdk::ZylTranslate::Translate("sdkAccountSwitchTip"), sdk::ZylTranslate::Translate("sdkOK"),
      [] {}, sdk::ZylTranslate::Translate("sdkCancel"), [] {});
  sdk::ZylTip::ShowTipLite(sdk::ZylTranslate::Translate("sdkNetworkError"));
  Shoot("sdk_tips", kOverTitle);
}

TEST_P(Gallery, SdkOffline) {
  ShowTitleScreen();
  sdk::ZylNetworkBT::Build(canvas())->SetAnchoredPosition({-300, 580});
  // The offline state is written straight into the static fields, so the overlay can be shown
  // without a connection having to fail.
  sdk::ZylNetwork::offlineStatus = true;
  sdk::ZylNetwork::offlineCount = 12;
  sdk::ZylNetwork::ShowOfflineUI();
  Shoot("sdk_offline", kOverTitle);
  // The flag is static and would leave the following tests offline.
  sdk::ZylNetwork::offlineStatus = false;
}

TEST_P(Gallery, SdkWebView) {
  ShowTitleScreen();
  // Has to be in place before LoadURL, so that the view it opens is a RecordingWebView.
  sdk::ZylWebView::SetFactory([] { return std::make_unique<platform::RecordingWebView>(); });
  sdk::ZylWebView::LoadURL("http://127.0.0.1:20001/documents/register.html");
  Shoot("sdk_webview", kOverTitle);
  // The factory is static too, so it is taken out again for later tests.
  sdk::ZylWebView::SetFactory(nullptr);
}

}  // namespace gallery
