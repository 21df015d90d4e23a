/*
 * Logs in with an address the user has already entered and its password. BuildPhoneLoginUI opens
 * the panel for that address, which the base class holds as isPhone and phoneEmail; the three
 * button handlers work from these two values. OnLogin posts the password and passes the reply to
 * CompleteLogin, while OnBack and OnForget move to another panel with the same address.
 */
#include "sdk/ui/zyl_sdk_phone_login.h"

#include "platform/screen/button.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_email.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone.h"
#include "sdk/ui/zyl_sdk_phone_forget.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

void ZylSDKPhoneLogin::BuildPhoneLoginUI(bool phone, const std::string& address) {
  BuildCredentialUI(phone, address, ZylSDK::IsGuest(), loginText);
  passwordInput->placeholder->SetText(ZylTranslate::Translate("sdkEnterPasswordPlease"));
  fogetText->SetText(ZylTranslate::Translate("sdkFoget"));
}

// Only an empty password is refused here. The length check belongs to the forget and signup
// panels, where a new password is chosen.
void ZylSDKPhoneLogin::OnLogin() {
  const std::string password = passwordInput->text();
  if (password.empty()) {
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkEnterPasswordPlease"));
    return;
  }
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kLabel);
  // The reply arrives later, when the panel may no longer exist, so the callback asks the handle
  // again instead of using this.
  const PanelHandle<ZylSDKPhoneLogin> self(this);
  ZylSDKHttp::PostLogin(isPhone, phoneEmail, password,
                        [self](ZylSDKHttp::HttpCode code, const Json& reply) {
                          if (self.Get() != nullptr) {
                            CompleteLogin(kLabel, code, reply, "");
                          } else {
                            // Closes the label opened above, since no other step on this path
                            // does.
                            ZylLoading::LoadingHide(kLabel);
                          }
                        });
}

// Returns to the panel the address was typed in: the phone panel for a number, the email panel
// otherwise. Without an SDK root nothing happens.
void ZylSDKPhoneLogin::OnBack() {
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    if (isPhone) {
      mono->phoneUI->BuildPhoneUI(phoneEmail);
    } else {
      mono->emailUI->BuildEmailUI(phoneEmail);
    }
  }
}

void ZylSDKPhoneLogin::OnForget() {
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    mono->phoneForgetUI->BuildPhoneForgetUI(isPhone, phoneEmail);
  }
}

ZylSDKPhoneLogin* ZylSDKPhoneLogin::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKPhoneLogin")->AddComponent<ZylSDKPhoneLogin>();
  platform::Node* content = panel->BuildFrame("panel560", 560, true);
  panel->BuildBack(content);
  panel->phoneText = kit::AddText(kit::Place(content, "phoneText", kit::kTop, {0, -136}, {560, 56}),
                                  28, kit::kMuted);
  panel->BuildPasswordRow(content, {0, -226}, 520);
  panel->fogetBT = kit::AddButton(content, "fogetBT", "", kit::kTop, {110, -306}, {320, 56},
                                  "fogetText", 24, &panel->fogetText);
  // Alpha 0 hides the button's image and leaves just the link-coloured text to see. The call
  // relies on AddButton having put an Image on the node, even with no sprite name given.
  panel->fogetBT->node()->GetComponent<platform::Image>()->SetColor({1, 1, 1, 0});
  panel->fogetText->SetColor(kit::kLink);
  panel->fogetText->SetAlignment(platform::Text::Align::MiddleRight);
  panel->loginBT = kit::AddButton(content, "loginBT", "button", kit::kBottom, {0, 96}, {400, 88},
                                  "loginText", 36, &panel->loginText);
  const PanelHandle<ZylSDKPhoneLogin> self(panel);
  panel->loginBT->AddListener([self] {
    if (ZylSDKPhoneLogin* p = self.Get()) {
      p->OnLogin();
    }
  });
  panel->fogetBT->AddListener([self] {
    if (ZylSDKPhoneLogin* p = self.Get()) {
      p->OnForget();
    }
  });
  panel->backBT->AddListener([self] {
    if (ZylSDKPhoneLogin* p = self.Get()) {
      p->OnBack();
    }
  });
  // Built hidden; BuildPhoneLoginUI is the way to open it.
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
