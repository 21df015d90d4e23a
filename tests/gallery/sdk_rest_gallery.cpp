// The SDK's account centre for a guest, a full account and one in the China region under
// review, the zone list, the real-name and minors panels, the privacy panel and the minors
// indicator.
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
#include "ui/loading/game_loading.h"

namespace gallery {
namespace {

using sdk::ZylSDK;
using LoginType = sdk::ZylSDK::LoginType;
using ServerType = sdk::ZylEnum::ServerType;

// The SDK's screens show over the title screen, whose backgrounds reach past the screen.
const std::vector<std::string> kTitle = {"GameLoading/image1", "GameLoading/image2"};

ShotOptions OverTitle(std::vector<std::string> more = {}) {
  ShotOptions options{.overflow = kTitle};
  options.overflow.insert(options.overflow.end(), more.begin(), more.end());
  return options;
}

// The SDK's panel root over the title screen, for an account as the login left it.
sdk::ZylSDKMono* Panels(bool guest) {
  ZylSDK::ClearAccount();
  ui::GameLoading::ShowNothing();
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
  Panels(true)->accountUI->BuildAccountUI();
  Shoot("sdk_account_guest", OverTitle());
}

TEST_P(Gallery, SdkAccountCentreWithLogins) {
  sdk::ZylSDKMono* panels = Panels(false);
  BindLogins();
  panels->accountUI->BuildAccountUI();
  Shoot("sdk_account_logins", OverTitle());
  ZylSDK::ClearAccount();
}

// In the China region under review: the real-name tag and the log-out button as well.
TEST_P(Gallery, SdkAccountCentreChinaInReview) {
  sdk::ZylSDKMono* panels = Panels(false);
  BindLogins();
  UseChannel("DebugAndroid_TapTap", language());
  ZylSDK::identifyName = "张三";
  ZylSDK::SetIdentifyID("11010519491231002X");
  sdk::ZylConfig::SetIsReview(true);
  panels->accountUI->BuildAccountUI();
  Shoot("sdk_account_china_review", OverTitle());
  UseChannel(std::string(platform::kDefaultChannel), language());
  ZylSDK::ClearAccount();
}

TEST_P(Gallery, SdkZoneList) {
  sdk::ZylSDKMono* panels = Panels(false);
  BindLogins();
  // In force: the international production zone (its host a setting of the build).
  sdk::SdkSettings::Current().servers["FormalGlobal"] = "http://127.0.0.1:20001/";
  sdk::ZylServer::ServerZone(ServerType::FormalGlobal);
  sdk::ZylServer::InitServerType(ServerType::FormalGlobal);
  panels->serverUI->BuildServerUI();
  Shoot("sdk_zones", OverTitle());
  sdk::SdkSettings::Current().servers.erase("FormalGlobal");
  sdk::ZylServer::InitServerType(ServerType::Dev);
  ZylSDK::ClearAccount();
}

TEST_P(Gallery, SdkRealName) {
  Panels(true)->identifyUI->BuildIdentifyUI([](bool) {});
  Shoot("sdk_real_name", OverTitle());
}

TEST_P(Gallery, SdkMinorKeptOut) {
  Panels(true)->antiIndulgenceUI->BuildAntiIndulgenceUI([] {});
  Shoot("sdk_minor", OverTitle());
}

TEST_P(Gallery, SdkMinorsRule) {
  Panels(true)->antiIndulgenceUI->BuildAntiIndulgenceUI([](bool) {});
  Shoot("sdk_minors_rule", OverTitle());
}

TEST_P(Gallery, SdkPrivacy) {
  Panels(true)->privacyUI->BuildPrivacyUI([](bool) {});
  Shoot("sdk_privacy", OverTitle({"scrollView/content"}));
}

TEST_P(Gallery, SdkMinorsIndicator) {
  ZylSDK::ClearAccount();
  ui::GameLoading::ShowNothing();
  UseChannel("DebugAndroid_TapTap", language());
  platform::UiTemplates::Register(sdk::ZylAntiIndulgence::kTemplate, sdk::ZylAntiIndulgence::Build);
  platform::UiTemplates::Instantiate(sdk::ZylAntiIndulgence::kTemplate, canvas());
  Shoot("sdk_minors_indicator", OverTitle());
  UseChannel(std::string(platform::kDefaultChannel), language());
}

}  // namespace gallery
