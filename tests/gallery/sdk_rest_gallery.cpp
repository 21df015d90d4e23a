// The SDK's account centre for a guest, a full account and one in the China region under
// review, the zone list, the real-name and minors panels, the privacy panel and the minors
// indicator.
#include "game/start_scene.h"
#include "platform/core/host_plugins.h"
#include "platform/screen/node.h"
#include "platform/screen/ui_templates.h"
#include "sdk/sdk_settings.h"
#include "sdk/ui/zyl_anti_indulgence.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_anti_indulgence.h"
#include "sdk/ui/zyl_sdk_identify.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_privacy.h"
#include "sdk/ui/zyl_sdk_server.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_server.h"
#include "tests/gallery/gallery.h"

namespace gallery {
namespace {

using sdk::ZylSDK;
using LoginType = sdk::ZylSDK::LoginType;
using ServerType = sdk::ZylEnum::ServerType;

// The SDK's panel root over the game's first screen, for an account as the login left it.
sdk::ZylSDKMono* Panels(platform::Node* canvas, bool guest) {
  ZylSDK::ClearAccount();
  game::ShowStartScene(canvas);
  ZylSDK::onExitGame = [] {};
  ZylSDK::onBuildSDK = [] {};
  ZylSDK::onPlayerID = [](uint32_t, uint32_t) {};
  ZylSDK::Account(20260418);
  ZylSDK::PlayerID(1020260418);
  ZylSDK::Token("gallery-token");
  ZylSDK::Guest(guest);
  sdk::ZylSDKMono* mono = ZylSDK::sdk();
  mono->node()->SetActive(true);
  return mono;
}

// A full account with a phone and a Google login bound and both production zones open.
void BindLogins() {
  ZylSDK::loginAccountDic = {{LoginType::Phone, "138****0000"},
                             {LoginType::Google, "farmer@farm.test"}};
  ZylSDK::serverDic =
      std::map<ServerType, bool>{{ServerType::FormalGlobal, true}, {ServerType::FormalCn, true}};
}

// The configuration set up again for a channel: one outside the Google store puts the build in
// the China region.
void UseChannel(const std::string& channel, Language language) {
  platform::InstallHostPlugins(platform::HostBridge::Shared(), channel,
                               platform::SignInStandIn::Shared());
  sdk::ZylConfig::Init();
  sdk::ZylConfig::SetLanguage(language, false);
}

}  // namespace

TEST_P(Gallery, SdkAccountCentreGuest) {
  Panels(canvas(), true)->accountUI->BuildAccountUI();
  Shoot("sdk_account_guest");
}

TEST_P(Gallery, SdkAccountCentreWithLogins) {
  sdk::ZylSDKMono* panels = Panels(canvas(), false);
  BindLogins();
  panels->accountUI->BuildAccountUI();
  Shoot("sdk_account_logins");
  ZylSDK::ClearAccount();
}

// In the China region under review: the real-name tag and the log-out button as well.
TEST_P(Gallery, SdkAccountCentreChinaInReview) {
  sdk::ZylSDKMono* panels = Panels(canvas(), false);
  BindLogins();
  UseChannel("DebugAndroid_TapTap", language());
  ZylSDK::identifyName = "张三";
  ZylSDK::SetIdentifyID("11010519491231002X");
  sdk::ZylConfig::SetIsReview(true);
  panels->accountUI->BuildAccountUI();
  Shoot("sdk_account_china_review");
  UseChannel(std::string(platform::kDefaultChannel), language());
  ZylSDK::ClearAccount();
}

TEST_P(Gallery, SdkZoneList) {
  sdk::ZylSDKMono* panels = Panels(canvas(), false);
  BindLogins();
  // In force: the international production zone (its host a setting of the build).
  sdk::SdkSettings::Current().servers["FormalGlobal"] = "http://127.0.0.1:20001/";
  sdk::ZylServer::ServerZone(ServerType::FormalGlobal);
  sdk::ZylServer::InitServerType(ServerType::FormalGlobal);
  panels->serverUI->BuildServerUI();
  Shoot("sdk_zones");
  sdk::SdkSettings::Current().servers.erase("FormalGlobal");
  sdk::ZylServer::InitServerType(ServerType::Dev);
  ZylSDK::ClearAccount();
}

TEST_P(Gallery, SdkRealName) {
  Panels(canvas(), true)->identifyUI->BuildIdentifyUI([](bool) {});
  Shoot("sdk_real_name");
}

TEST_P(Gallery, SdkMinorKeptOut) {
  Panels(canvas(), true)->antiIndulgenceUI->BuildAntiIndulgenceUI([] {});
  Shoot("sdk_minor");
}

TEST_P(Gallery, SdkMinorsRule) {
  Panels(canvas(), true)->antiIndulgenceUI->BuildAntiIndulgenceUI([](bool) {});
  Shoot("sdk_minors_rule");
}

TEST_P(Gallery, SdkPrivacy) {
  Panels(canvas(), true)->privacyUI->BuildPrivacyUI([](bool) {});
  Shoot("sdk_privacy", {.frames = 2, .overflow = {"scrollView/content"}});
}

TEST_P(Gallery, SdkMinorsIndicator) {
  ZylSDK::ClearAccount();
  game::ShowStartScene(canvas());
  UseChannel("DebugAndroid_TapTap", language());
  platform::UiTemplates::Register(sdk::ZylAntiIndulgence::kTemplate, sdk::ZylAntiIndulgence::Build);
  platform::UiTemplates::Instantiate(sdk::ZylAntiIndulgence::kTemplate, canvas());
  Shoot("sdk_minors_indicator");
  UseChannel(std::string(platform::kDefaultChannel), language());
}

}  // namespace gallery
