/*
 * Takes a verification code and, where needed, a new password for an address, and uses them in one
 * of two ways. During the start-up login OnSignup goes on to SignUpFirst, which registers the
 * address; otherwise it calls ZylSDK::Relink for the signed-in account. ZylSDK::hasPassword
 * decides both whether the password row is shown and whether its text is checked, so the two must
 * stay in step.
 */
#include "sdk/ui/zyl_sdk_phone_signup.h"

#include "platform/screen/button.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_email.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone.h"
#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

// A signed-in full account asks for a "rebind" code; any other account type, a guest included,
// asks for a "register" code.
std::string ZylSDKPhoneSignup::Usage() const {
  return ZylSDK::AccountTypeNow() == ZylSDK::AccountType::AccountAccount ? "rebind" : "register";
}

void ZylSDKPhoneSignup::BuildPhoneSignupUI(bool phone, const std::string& address) {
  BuildCredentialUI(phone, address, ZylSDK::IsAccount(), signupText);
  codeInput->placeholder->SetText(ZylTranslate::Translate("sdkCodePlease"));
  passwordInput->placeholder->SetText(ZylTranslate::Translate("sdkPasswordPlease"));
  // Set at every opening, because the panel is reused and hasPassword may have changed since the
  // last one.
  passwordObj->SetActive(!ZylSDK::hasPassword);
  ResetCode();
}

void ZylSDKPhoneSignup::OnSignup() {
  const std::string code = codeInput->text();
  const std::string password = passwordInput->text();
  if (code.empty()) {
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkCodePlease"));
    return;
  }
  // With the row hidden the user could not fill it in, so checking it would block the form for
  // good.
  if (!ZylSDK::hasPassword) {
    if (password.empty()) {
      ZylTip::ShowTipLite(ZylTranslate::Translate("sdkPasswordPlease"));
      return;
    }
    if (!PasswordLongEnough(password)) {
      ZylTip::ShowTipLite(ZylTranslate::Translate("WCodePasswordLengthNotEnough"));
      return;
    }
  }
  // Stored before the branch because SignUpFirst reads codeN rather than taking it as an argument.
  codeN = ParseCode(code);
  if (ZylSDK::isBuildSDK) {
    SignUpFirst();
  } else {
    ZylSDK::Relink(Type(), phoneEmail, codeN, password);
  }
}

void ZylSDKPhoneSignup::SignUpFirst() {
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kLabel);
  const PanelHandle<ZylSDKPhoneSignup> self(this);
  // Taken before the request, so that the reply reports the login type the request was made with
  // and needs nothing from the panel.
  const std::string method = ZylSDK::LoginTypeName(Type());
  ZylSDKHttp::PostSignup(ZylSDK::IsGuest(), isPhone, phoneEmail, codeN, passwordInput->text(),
                         [self, method](ZylSDKHttp::HttpCode code, const Json& reply) {
                           if (self.Get() != nullptr) {
                             CompleteLogin(kLabel, code, reply, method);
                           } else {
                             // The panel is gone, so only the loading label is left to close.
                             ZylLoading::LoadingHide(kLabel);
                           }
                         });
}

void ZylSDKPhoneSignup::OnBack() {
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    if (isPhone) {
      mono->phoneUI->BuildPhoneUI(phoneEmail);
    } else {
      mono->emailUI->BuildEmailUI(phoneEmail);
    }
  }
}

ZylSDKPhoneSignup* ZylSDKPhoneSignup::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKPhoneSignup")->AddComponent<ZylSDKPhoneSignup>();
  platform::Node* content = panel->BuildFrame("panel560", 560, true);
  panel->BuildBack(content);
  panel->phoneText = kit::AddText(kit::Place(content, "phoneText", kit::kTop, {0, -136}, {560, 56}),
                                  28, kit::kMuted);
  panel->BuildCodeRow(content, {0, -226});
  panel->passwordObj = kit::Place(content, "passwordObj", kit::kTop, {0, -326}, {520, 84});
  // With centred pivots the holder's top edge is at -326 + 42 = -284, and -42 below that puts the
  // row at -326, where the forget panel places its own. The holder exists so that the whole row
  // can be hidden at once.
  panel->BuildPasswordRow(panel->passwordObj, {0, -42}, 520);
  panel->signupBT = kit::AddButton(content, "signupBT", "button", kit::kBottom, {0, 96}, {400, 88},
                                   "signupText", 36, &panel->signupText);
  const PanelHandle<ZylSDKPhoneSignup> self(panel);
  panel->signupBT->AddListener([self] {
    if (ZylSDKPhoneSignup* p = self.Get()) {
      p->OnSignup();
    }
  });
  panel->backBT->AddListener([self] {
    if (ZylSDKPhoneSignup* p = self.Get()) {
      p->OnBack();
    }
  });
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
