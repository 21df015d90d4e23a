/*
 * Shows the login panel in the form that fits the stored account and starts the chosen login.
 * Build creates the fixed views once, and Show creates the login buttons on first use, then
 * refreshes texts, visibility and height each time from ZylSDK's current state. Login buttons and
 * the start button go through LoginWithType; the guest button goes through OnGuest, whose reply
 * arrives in tokenResult and ends in ZylSDK::InvokeLogin. Both paths require isAgree, which the
 * tick box toggles. Show needs the views from Build, so Build has to come first.
 */
#include "sdk/ui/zyl_sdk_init.h"

#include <algorithm>
#include <string>

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/host/sdk_log.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

// Keeps the list clear of the bottom row. With five buttons the frame is 800 high and the last
// button ends 126 + 400 + 76 = 602 below the top. That leaves 198, and the guest button's top edge
// is at 146 + 44 = 190.
constexpr float kFixedHeight = 300;  // logo, id, the bottom row and the agreement
constexpr float kButtonStep = 100;
constexpr float kMinHeight = 600;
constexpr float kListTop = 126;

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

// The address stands unquoted in the tag, directly before the closing bracket. The visible part is
// the translated document name in brackets.
std::string AgreementLink(const std::string& url, const std::string& key) {
  return "<a href=" + url + ">" + ZylString::BracketsCN(Tr(key)) + "</a>";
}

}  // namespace

// The position given here is provisional: Show places each button by its rank among the enabled
// ones.
platform::Node* ZylSDKLoginBT::Build(platform::Node* parent) {
  platform::Node* root = kit::Place(parent, "ZylSDKLoginBT", kit::kTop, {0, 0}, {440, 76});
  auto* view = root->AddComponent<ZylSDKLoginBT>();
  kit::AddImage(root, "buttonLogin");
  view->button = root->AddComponent<platform::Button>();
  platform::Node* title = root->AddChild("titleText");
  title->Stretch({20, 4}, {-20, 0});
  view->titleText = kit::AddText(title, 32, kit::kInk);
  return root;
}

void ZylSDKInit::BuildInitUI() {
  Show();
}

void ZylSDKInit::Show() {
  ZylSDKBase::Show();
  // The buttons are made once and reused by later calls. If none could be created the map stays
  // empty, and the next Show tries again.
  if (loginDic.empty()) {
    // The template registry outlives a single panel, so an earlier panel may already have
    // registered this name.
    if (!platform::UiTemplates::Has(ZylSDKLoginBT::kTemplate)) {
      platform::UiTemplates::Register(ZylSDKLoginBT::kTemplate, ZylSDKLoginBT::Build);
    }
    for (ZylSDK::LoginType lt : ZylSDK::kLoginTypes) {
      platform::Node* node =
          ZylStatic::InstantiateToParent(ZylSDKLoginBT::kTemplate, loginBTParent);
      if (node == nullptr) {
        continue;
      }
      node->SetName(ZylSDK::LoginTypeName(lt));
      auto* view = node->GetComponent<ZylSDKLoginBT>();
      const PanelHandle<ZylSDKInit> self(this);
      // lt is captured by value, so each button keeps its own login type after the loop has moved
      // on.
      view->button->AddListener([self, lt] {
        if (ZylSDKInit* panel = self.Get()) {
          panel->LoginWithType(lt);
        }
      });
      loginDic[lt] = view;
    }
  }

  const bool guest = ZylSDK::IsGuest();
  int shown = 0;
  // The map iterates in the order of the LoginType values, whatever the order of kLoginTypes, so
  // that is the order on screen. Only enabled types advance shown, which closes the gaps left by
  // disabled ones.
  for (const auto& [lt, view] : loginDic) {
    const bool enabled = ZylSDK::IsLoginTypeEnable(lt);
    view->node()->SetActive(enabled);
    if (!enabled) {
      continue;
    }
    // A button is 76 high, so a centre at -38 puts the first one flush with the list's top. The
    // next lies at -138, leaving 24 units between them.
    view->node()->SetAnchoredPosition({0, -38 - kButtonStep * static_cast<float>(shown)});
    // For a guest the key starts with "sdkLink" instead of "sdk", so the same button offers to
    // link the account.
    view->titleText->SetText(Tr((guest ? "sdkLink" : "sdk") + ZylSDK::LoginTypeName(lt)));
    ++shown;
  }

  isAgree = true;
  agreeImage->SetActive(true);
  agreeText->SetText(ZylTranslate::Translate(
      "sdkAgreement", AgreementLink(ZylSDKHttp::ZylAccountURL(), "sdkAgreementAccount"),
      AgreementLink(ZylSDKHttp::ZylPrivacyURL(), "sdkAgreementPrivacy")));

  logoText->SetText(Tr("sdkLogo"));
  logoutText->SetText(Tr("sdkLogOut"));
  guestText->SetText(Tr("sdkLoginGuest"));
  switchText->SetText(Tr("sdkAccountSwitch"));
  startText->SetText(Tr("sdkLogin"));
  logoutBT->node()->SetActive(guest);

  // Two buttons give 2 x 100 + 300 = 500 and are raised to 600; four give 700.
  const float listHeight =
      std::max(kMinHeight, static_cast<float>(shown) * kButtonStep + kFixedHeight);
  // Each case sets the id line, list, height and the guest, start and switch buttons in full,
  // because the views still carry the state of the previous Show. A new account type has to do the
  // same.
  switch (ZylSDK::AccountTypeNow()) {
    case ZylSDK::AccountType::AccountGuest:
      guestIDText->node()->SetActive(true);
      guestIDText->SetText(Tr("sdkGuestID") + Tr("sdkGuest") + std::to_string(ZylSDK::Account()));
      loginBTParent->SetActive(true);
      SetHeight(listHeight);
      guestBT->node()->SetActive(true);
      startBT->node()->SetActive(false);
      switchBT->node()->SetActive(false);
      ZylTip::ShowTip(Tr("sdkGuestTip"), Tr("sdkOK"), [] { ZylTip::HideTip(); });
      break;
    case ZylSDK::AccountType::AccountAccount:
      guestIDText->node()->SetActive(true);
      guestIDText->SetText(Tr("sdkGuestID") + std::to_string(ZylSDK::Account()));
      loginBTParent->SetActive(false);
      // The button list is hidden for a full account, so its length does not count towards the
      // height.
      SetHeight(kMinHeight);
      guestBT->node()->SetActive(false);
      startBT->node()->SetActive(true);
      switchBT->node()->SetActive(true);
      break;
    case ZylSDK::AccountType::AccountNone:
      guestIDText->node()->SetActive(false);
      loginBTParent->SetActive(true);
      SetHeight(listHeight);
      // Without a stored account the guest entry is offered except when IsReviewCN holds.
      guestBT->node()->SetActive(!ZylConfig::IsReviewCN());
      startBT->node()->SetActive(false);
      switchBT->node()->SetActive(false);
      break;
  }
}

float ZylSDKInit::ContentHeight() const {
  return content_->sizeDelta().y;
}

// The frame picture is chosen by height, so 700 draws "panel700", and a height that Show can
// produce needs a picture of that name. The cast to int matters: std::to_string on the float would
// give "700.000000".
void ZylSDKInit::SetHeight(float height) {
  content_->SetSizeDelta({kFrameWidth, height});
  content_->GetComponent<platform::Image>()->SetSprite(
      kit::SdkSprite("panel" + std::to_string(static_cast<int>(height))));
}

// The agreement check sits here so that the login buttons and the start button share it; a refusal
// shows only a tip.
void ZylSDKInit::LoginWithType(ZylSDK::LoginType lt) {
  if (!isAgree) {
    ZylTip::ShowTipLite(Tr("sdkAgreementTip"));
    return;
  }
  ZylSDK::LoginWithType(lt);
}

void ZylSDKInit::OnGuest() {
  if (!isAgree) {
    ZylTip::ShowTipLite(Tr("sdkAgreementTip"));
    return;
  }
  // A stored full account enters as the start button does, with LoginType::None, and no guest
  // account is requested.
  if (ZylSDK::IsAccount()) {
    LoginWithType(ZylSDK::LoginType::None);
    return;
  }
  SdkLog::Log("获取游客账号");
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kGuestLabel);
  const PanelHandle<ZylSDKInit> self(this);
  ZylSDKHttp::GetGuestAccount([self](ZylSDKHttp::HttpCode code, const Json& reply) {
    if (ZylSDKInit* panel = self.Get()) {
      panel->tokenResult(code, reply);
    } else {
      // tokenResult closes the label through HandleSdkReply, so a reply that finds no panel has to
      // close it here.
      ZylLoading::LoadingHide(kGuestLabel);
    }
  });
}

void ZylSDKInit::tokenResult(ZylSDKHttp::HttpCode code, const Json& reply) {
  std::string source;
  const bool ok = HandleSdkReply(kGuestLabel, code, reply, &source);
  const auto login = ok ? ZylSDKHttp::ReadLoginData(reply) : std::nullopt;
  // A reply accepted by HandleSdkReply but without readable login data is reported as a network
  // error, both to the player and in source for the event.
  if (ok && !login) {
    source = ZylSDKHttp::HttpCodeName(ZylSDKHttp::HttpCode::Error);
    ZylTip::ShowTipLite(Tr("sdkNetworkError"));
  }
  // Sent for failures too, and before InvokeLogin. The first argument of InvokeLogin is true here,
  // where the credential panels pass false.
  SendRegistrationEvent(ZylSDK::LoginTypeName(ZylSDK::LoginType::None), source);
  if (login) {
    ZylSDK::InvokeLogin(true, login->user_id, login->player_id, login->token);
  }
}

// Asks first: the guest is logged out only by the OK button, while cancel just closes the tip.
void ZylSDKInit::OnLogout() {
  ZylTip::ShowTip(
      Tr("sdkGuestLogOutTip"), Tr("sdkOK"),
      [] {
        ZylSDK::LogoutGuest();
        ZylTip::HideTip();
      },
      Tr("sdkCancel"), [] { ZylTip::HideTip(); });
}

ZylSDKInit* ZylSDKInit::Build(platform::Node* root) {
  platform::Node* node = kit::Fill(root, "ZylSDKInit");
  auto* panel = node->AddComponent<ZylSDKInit>();
  platform::Node* content = panel->BuildFrame("panel600", kMinHeight, false);
  panel->content_ = content;

  panel->logoText =
      kit::AddText(kit::Place(content, "logoText", kit::kTop, {0, -50}, {600, 78}), 40, kit::kInk);
  panel->guestIDText = kit::AddText(
      kit::Place(content, "guestIDText", kit::kTop, {0, -104}, {600, 48}), 24, kit::kMuted);
  panel->loginBTParent =
      kit::Place(content, "loginBTParent", kit::kTop, {0, -kListTop}, {440, 5 * kButtonStep});
  // With the pivot on the top edge, -kListTop is where the list begins, and the buttons hang down
  // from there.
  panel->loginBTParent->SetPivot({0.5f, 1});

  // A full account: start, or switch to another account.
  panel->startBT = kit::AddButton(content, "startBT", "button", kit::kBottom, {0, 290}, {400, 88},
                                  "startText", 36, &panel->startText);
  panel->switchBT = kit::AddButton(content, "switchBT", "buttonGray", kit::kBottom, {0, 180},
                                   {400, 88}, "switchText", 32, &panel->switchText);
  // A guest or nobody: play as a guest; a guest may also log out.
  panel->guestBT = kit::AddButton(content, "guestBT", "button", kit::kBottom, {0, 146}, {400, 88},
                                  "guestText", 34, &panel->guestText);
  // A tab on the frame's top edge, clear of the title.
  panel->logoutBT = kit::AddButton(content, "logoutBT", "buttonLogout", kit::kTopRight, {-110, 30},
                                   {170, 56}, "logoutText", 22, &panel->logoutText);

  // The agreement: the tick box and the text with the two document links.
  panel->agreeBT = kit::AddButton(content, "agreeBT", "tickBox", kit::kBottom, {-262, 54}, {48, 48},
                                  "", 0, nullptr);
  panel->agreeImage =
      kit::Place(panel->agreeBT->node(), "agreeImage", kit::kCenter, {0, 0}, {48, 48});
  // The tick lies over the box, so it must not take the raycast, or a tap on it would miss
  // agreeBT.
  kit::AddImage(panel->agreeImage, "tick")->SetRaycastTarget(false);
  platform::Node* agree = kit::Place(content, "agreeText", kit::kBottom, {28, 54}, {500, 92});
  panel->agreeText = agree->AddComponent<ZylLinkText>();
  panel->agreeText->SetFontSize(22);
  panel->agreeText->SetColor(kit::kMuted);
  panel->agreeText->SetAlignment(platform::Text::Align::MiddleLeft);

  const PanelHandle<ZylSDKInit> self(panel);
  panel->agreeBT->AddListener([self] {
    if (ZylSDKInit* p = self.Get()) {
      // The flag and the tick change together; the login methods read only the flag.
      p->isAgree = !p->isAgree;
      p->agreeImage->SetActive(p->isAgree);
    }
  });
  panel->startBT->AddListener([self] {
    if (ZylSDKInit* p = self.Get()) {
      // Goes through the panel's LoginWithType rather than straight to ZylSDK, so the agreement
      // check applies here as well.
      p->LoginWithType(ZylSDK::LoginType::None);
    }
  });
  panel->switchBT->AddListener([] { ZylSDK::LogoutGuest(); });
  panel->guestBT->AddListener([self] {
    if (ZylSDKInit* p = self.Get()) {
      p->OnGuest();
    }
  });
  panel->logoutBT->AddListener([self] {
    if (ZylSDKInit* p = self.Get()) {
      p->OnLogout();
    }
  });
  // Stays hidden until Show, which also fills in the texts.
  node->SetActive(false);
  return panel;
}

}  // namespace sdk
