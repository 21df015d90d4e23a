/*
 * Fills the account panel from the login state and runs its buttons. Build creates the views and
 * leaves the panel hidden; BuildAccountUI can then be called repeatedly. Its first call makes the
 * bind and bound rows and keeps them in linkDic and linkedDic, and later calls only switch, move
 * and relabel them. Callbacks that need a panel reach it through a PanelHandle or ZylSDK::sdk()
 * and check the result, since it may be gone when they run. Switching account and logging out ask
 * for confirmation first.
 */
#include "sdk/ui/zyl_sdk_account.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/host/sdk_log.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_identify.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_link_bt.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_server.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk_fb_login.h"
#include "sdk/zyl_sdk_google_login.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr float kMinHeight = 600;
constexpr float kRowStep = 100;
constexpr float kFixedHeight = 300;  // title, account id and the bottom row
constexpr float kBottomY = 70;
constexpr float kBottomWidth = 180;
constexpr float kBottomGap = 16;

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

}  // namespace

// ---- building

void ZylSDKAccount::MakeRows() {
  // A template already registered under this name is kept, not replaced.
  if (!platform::UiTemplates::Has(linkBTTemplate)) {
    platform::UiTemplates::Register(linkBTTemplate, ZylSDKLoginBT::Build);
  }
  ZylSDKLinkBT::RegisterTemplate();
  for (ZylSDK::LoginType lt : ZylSDK::kLoginTypes) {
    // Both forms of the row are made up front, because a login can become bound later;
    // BuildAccountUI then shows one of the two.
    platform::Node* bind = ZylStatic::InstantiateToParent(linkBTTemplate, linkBTParent);
    platform::Node* bound = ZylStatic::InstantiateToParent(linkedBTTemplate, linkBTParent);
    if (bind == nullptr || bound == nullptr) {
      continue;
    }
    bind->SetName("link" + ZylSDK::LoginTypeName(lt));
    bound->SetName("linked" + ZylSDK::LoginTypeName(lt));
    auto* bindRow = bind->GetComponent<ZylSDKLoginBT>();
    auto* boundRow = bound->GetComponent<ZylSDKLinkBT>();
    // lt is captured by value, so the listener keeps its own row's type after the loop has moved
    // on. Bind and change start the same login call.
    bindRow->button->AddListener([lt] { ZylSDK::LoginWithType(lt); });
    boundRow->changeBT->AddListener([lt] { ZylSDK::LoginWithType(lt); });
    linkDic[lt] = bindRow;
    linkedDic[lt] = boundRow;
  }
}

void ZylSDKAccount::BuildAccountUI() {
  Show();
  if (linkDic.empty()) {
    MakeRows();
  }
  int offered = 0;
  for (ZylSDK::LoginType lt : ZylSDK::kLoginTypes) {
    // A type whose rows could not be made has no entry, so operator[] yields nullptr and the type
    // is skipped without using up a place.
    ZylSDKLoginBT* bindRow = linkDic[lt];
    ZylSDKLinkBT* boundRow = linkedDic[lt];
    if (bindRow == nullptr || boundRow == nullptr) {
      continue;
    }
    if (!ZylSDK::IsLoginTypeEnable(lt)) {
      bindRow->node()->SetActive(false);
      boundRow->node()->SetActive(false);
      continue;
    }
    // Only offered types are counted, so a disabled one leaves no gap: the first shown row sits at
    // -50, the next at -150.
    const float y = -(static_cast<float>(offered) * kRowStep + kRowStep / 2);
    ++offered;
    const bool bound = ZylSDK::IsLinkWithLoginType(lt);
    bindRow->node()->SetActive(!bound);
    boundRow->node()->SetActive(bound);
    bindRow->node()->SetAnchoredPosition({0, y});
    boundRow->node()->SetAnchoredPosition({0, y});
    if (bound) {
      boundRow->BuildLinkBT(lt, ZylSDK::loginAccountDic[lt]);
    } else {
      bindRow->titleText->SetText(Tr("sdkLink" + ZylSDK::LoginTypeName(lt)));
    }
  }

  titleText->SetText(Tr("sdkAccountCenter"));
  // A guest gets the bind button instead of the rows, and log-out but no switch button. A full
  // account gets the rows and the switch button, with log-out only in review mode.
  if (ZylSDK::IsGuest()) {
    accountText->SetText(Tr("sdkGuestID") + Tr("sdkGuest") + std::to_string(ZylSDK::Account()));
    linkBT->node()->SetActive(true);
    switchBT->node()->SetActive(false);
    logoutBT->node()->SetActive(true);
    linkBTParent->SetActive(false);
    SetHeight(kMinHeight);
  } else {
    accountText->SetText(Tr("sdkGuestID") + std::to_string(ZylSDK::Account()));
    linkBT->node()->SetActive(false);
    switchBT->node()->SetActive(true);
    logoutBT->node()->SetActive(ZylConfig::IsReview());
    linkBTParent->SetActive(true);
    // Three offered types need 3 x 100 + 300 = 600, which is just the minimum; a fourth raises the
    // panel to 700.
    SetHeight(std::max(kMinHeight, static_cast<float>(offered) * kRowStep + kFixedHeight));
  }
  logoutText->SetText(Tr("sdkLogOut"));
  linkText->SetText(Tr("sdkGuestLink"));
  switchText->SetText(Tr("sdkAccountSwitch"));

  // The real-name texts are fixed Chinese, shown only where the gate applies.
  identifyBT->node()->SetActive(ZylSDK::NeedAntiIndulgence());
  identifyText->SetText(ZylSDK::IsIdentify() ? kIdentified : kIdentify);

  const bool zones = ZylSDK::ShowServerChange();
  switchServerBT->node()->SetActive(zones);
  if (zones) {
    switchServerText->SetText(Tr("sdkServerChange"));
  }
  // Has to come last, because it reads which of the three buttons were switched on above.
  PlaceBottomRow();
}

// The bottom row holds whichever of switch, zone and log-out are shown, centred.
void ZylSDKAccount::PlaceBottomRow() {
  std::vector<platform::Node*> shown;
  for (platform::Button* button : {switchBT, switchServerBT, logoutBT}) {
    if (button->node()->activeSelf()) {
      shown.push_back(button->node());
    }
  }
  // The max keeps the unsigned subtraction from wrapping when no button is shown.
  const float total = static_cast<float>(shown.size()) * kBottomWidth +
                      static_cast<float>(std::max<size_t>(shown.size(), 1) - 1) * kBottomGap;
  // Three buttons give a total of 3 x 180 + 2 x 16 = 572, so they are placed at -196, 0 and 196.
  // Two go to -98 and 98, and a single one to 0.
  float x = -total / 2 + kBottomWidth / 2;
  for (platform::Node* node : shown) {
    node->SetAnchoredPosition({x, kBottomY});
    x += kBottomWidth + kBottomGap;
  }
}

float ZylSDKAccount::ContentHeight() const {
  return content_->sizeDelta().y;
}

// The background picture is picked by height, so each height the panel can take needs its own: 700
// asks for "panel700".
void ZylSDKAccount::SetHeight(float height) {
  content_->SetSizeDelta({kFrameWidth, height});
  content_->GetComponent<platform::Image>()->SetSprite(
      kit::SdkSprite("panel" + std::to_string(static_cast<int>(height))));
}

void ZylSDKAccount::tokenResult(ZylSDKHttp::HttpCode code, const Json& reply) {
  // Hidden before the result is examined, so success and failure both end the wait.
  ZylLoading::LoadingHide(kDeleteLabel);
  // The replace handler substitutes invalid UTF-8 in the server's text; the library's default
  // would throw here, before the result is handled.
  SdkLog::Log(ZylSDKHttp::HttpCodeName(code) + "\n" +
              reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  // A transfer that went through is not yet a deletion: only the server's code 0 is.
  const auto result =
      code == ZylSDKHttp::HttpCode::OK ? ZylSDKHttp::ReplyCode(reply) : std::nullopt;
  if (result && *result == 0) {
    ZylSDK::ClearAccount();
    ZylSDK::ExitGame();
    return;
  }
  // A non-zero code shows the text for that code. A failed transfer, or a reply from which no code
  // could be read, leaves result empty and is reported as a network error.
  ZylTip::ShowTipLite(Tr(result ? ZylSDKHttp::ErrorCodeName(*result) : "sdkNetworkError"));
}

// ---- buttons

void ZylSDKAccount::OnIdentify() {
  if (ZylSDK::IsIdentify()) {
    ZylTip::ShowTipLite(kIdentified);
    return;
  }
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    // The SDK object is looked up again when the check ends, as it may have gone while the
    // identify panel was open.
    mono->identifyUI->BuildIdentifyUI([](bool) {
      if (ZylSDKMono* again = ZylSDK::sdk()) {
        again->accountUI->BuildAccountUI();
      }
    });
  }
}

void ZylSDKAccount::OnSwitch() {
  ZylTip::ShowTip(
      Tr("sdkAccountSwitchTip"), Tr("sdkOK"),
      [] {
        // The bound logins are read before leaving: the restart may rebuild the state.
        const bool google = ZylSDK::IsLinkWithLoginType(ZylSDK::LoginType::Google);
        const bool facebook = ZylSDK::IsLinkWithLoginType(ZylSDK::LoginType::Facebook);
        ZylSDK::ExitGame();
        ZylTip::HideTip();
        // Only a provider bound to this account is signed out.
        if (google) {
          SdkLog::Error("注销google登录");
          ZylSDKGoogleLogin::GoogleSignout();
        }
        if (facebook) {
          SdkLog::Error("注销fb登录");
          ZylSDKFBLogin::Logout();
        }
      },
      Tr("sdkCancel"), [] { ZylTip::HideTip(); });
}

void ZylSDKAccount::OnLogout() {
  const PanelHandle<ZylSDKAccount> self(this);
  ZylTip::ShowTip(
      Tr("sdkGuestLogOutTip"), Tr("sdkOK"),
      [self] {
        // Decided when the player confirms, not when the tip opens. A guest is cleared locally
        // without a server call; any other account goes through the deletion request, and
        // tokenResult clears it once the server agrees.
        if (ZylSDK::IsGuest()) {
          ZylSDK::ClearAccount();
          ZylSDK::ExitGame();
          ZylTip::HideTip();
          return;
        }
        ZylTip::HideTip();
        ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kDeleteLabel);
        ZylSDKHttp::DeleteAccount([self](ZylSDKHttp::HttpCode code, const Json& reply) {
          if (ZylSDKAccount* panel = self.Get()) {
            panel->tokenResult(code, reply);
          } else {
            // Without the panel tokenResult cannot run, so the loading shown under this label has
            // to be closed here.
            ZylLoading::LoadingHide(kDeleteLabel);
          }
        });
      },
      Tr("sdkCancel"), [] { ZylTip::HideTip(); });
}

// ---- the template

ZylSDKAccount* ZylSDKAccount::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKAccount")->AddComponent<ZylSDKAccount>();
  platform::Node* content = panel->BuildFrame("panel600", kMinHeight, true);
  panel->content_ = content;
  panel->linkBTTemplate = ZylSDKLoginBT::kTemplate;
  panel->linkedBTTemplate = ZylSDKLinkBT::kTemplate;

  panel->accountText =
      kit::AddText(kit::Place(content, "accountText", kit::kTopLeft, {240, -136}, {400, 56}), 28,
                   kit::kMuted, static_cast<int>(platform::Text::Align::MiddleLeft));
  panel->identifyBT =
      kit::AddButton(content, "identifyBT", "buttonPill", kit::kTopRight, {-135, -136}, {190, 56},
                     "identifyText", 24, &panel->identifyText);
  panel->closeBT = kit::AddButton(content, "closeBT", "close", kit::kTopRight, {-62, -62}, {72, 72},
                                  "", 0, nullptr);
  panel->linkBTParent = kit::Place(content, "linkBTParent", kit::kTop, {0, -180}, {560, 500});
  // With the pivot on its top edge, the container hangs from a point 180 below the panel's top and
  // keeps that distance when SetHeight changes the height.
  panel->linkBTParent->SetPivot({0.5f, 1});

  // A guest's way to a full account, in the middle of its otherwise empty panel.
  panel->linkBT = kit::AddButton(content, "linkBT", "button", kit::kCenter, {0, 20}, {400, 88},
                                 "linkText", 34, &panel->linkText);
  // The three bottom buttons start at the same spot; PlaceBottomRow spreads them once their
  // visibility is known.
  panel->switchBT = kit::AddButton(content, "switchBT", "buttonSmall", kit::kBottom, {0, kBottomY},
                                   {kBottomWidth, 76}, "switchText", 24, &panel->switchText);
  panel->switchServerBT =
      kit::AddButton(content, "switchServerBT", "buttonSmall", kit::kBottom, {0, kBottomY},
                     {kBottomWidth, 76}, "switchServerText", 24, &panel->switchServerText);
  panel->logoutBT =
      kit::AddButton(content, "logoutBT", "buttonSmallGray", kit::kBottom, {0, kBottomY},
                     {kBottomWidth, 76}, "logoutText", 24, &panel->logoutText);

  const PanelHandle<ZylSDKAccount> self(panel);
  panel->closeBT->AddListener([] { ZylSDK::Hide(); });
  panel->identifyBT->AddListener([self] {
    if (ZylSDKAccount* p = self.Get()) {
      p->OnIdentify();
    }
  });
  // Unlike a guest's log-out, this leaves without clearing the account first.
  panel->linkBT->AddListener([] { ZylSDK::ExitGame(); });
  panel->switchServerBT->AddListener([] {
    if (ZylSDKMono* mono = ZylSDK::sdk()) {
      mono->serverUI->BuildServerUI();
    }
  });
  panel->switchBT->AddListener([self] {
    if (ZylSDKAccount* p = self.Get()) {
      p->OnSwitch();
    }
  });
  panel->logoutBT->AddListener([self] {
    if (ZylSDKAccount* p = self.Get()) {
      p->OnLogout();
    }
  });
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
