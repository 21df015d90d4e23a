/*
 * Sets a new password with a verification code and logs in with it, in one request.
 * BuildPhoneForgetUI opens the panel for an address; OnLogin then checks both fields, posts them
 * with that address and hands the reply to CompleteLogin. Build makes the views once, hidden, so
 * the same panel serves every later opening.
 */
#include "sdk/ui/zyl_sdk_phone_forget.h"

#include "platform/screen/button.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_mono.h"
#include "sdk/ui/zyl_sdk_phone_login.h"
#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

void ZylSDKPhoneForget::BuildPhoneForgetUI(bool phone, const std::string& address) {
  BuildCredentialUI(phone, address, ZylSDK::IsGuest(), loginText);
  codeInput->placeholder->SetText(ZylTranslate::Translate("sdkCodePlease"));
  passwordInput->placeholder->SetText(ZylTranslate::Translate("sdkPasswordPlease"));
  // The panel is reused, so the code state is reset at each opening.
  ResetCode();
}

void ZylSDKPhoneForget::OnLogin() {
  const std::string code = codeInput->text();
  const std::string password = passwordInput->text();
  if (code.empty()) {
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkCodePlease"));
    return;
  }
  if (password.empty()) {
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkPasswordPlease"));
    return;
  }
  // Tested after the empty case, so that an empty field gets its own tip.
  if (!PasswordLongEnough(password)) {
    ZylTip::ShowTipLite(ZylTranslate::Translate("WCodePasswordLengthNotEnough"));
    return;
  }
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kLabel);
  const PanelHandle<ZylSDKPhoneForget> self(this);
  // A code that does not read as a number is still sent, as 0: "12a" goes out as 0.
  ZylSDKHttp::PostForget(ZylSDK::IsGuest(), isPhone, phoneEmail, ParseCode(code), password,
                         [self](ZylSDKHttp::HttpCode result, const Json& reply) {
                           if (self.Get() != nullptr) {
                             CompleteLogin(kLabel, result, reply, "");
                           } else {
                             // With the panel gone CompleteLogin is not run, so the loading label
                             // has to be closed here or it would stay up.
                             ZylLoading::LoadingHide(kLabel);
                           }
                         });
}

void ZylSDKPhoneForget::OnBack() {
  // Hands the same address back, so the user need not type it again.
  if (ZylSDKMono* mono = ZylSDK::sdk()) {
    mono->phoneLoginUI->BuildPhoneLoginUI(isPhone, phoneEmail);
  }
}

ZylSDKPhoneForget* ZylSDKPhoneForget::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKPhoneForget")->AddComponent<ZylSDKPhoneForget>();
  platform::Node* content = panel->BuildFrame("panel560", 560, true);
  panel->BuildBack(content);
  panel->phoneText = kit::AddText(kit::Place(content, "phoneText", kit::kTop, {0, -136}, {560, 56}),
                                  28, kit::kMuted);
  panel->BuildCodeRow(content, {0, -226});
  panel->BuildPasswordRow(content, {0, -326}, 520);
  panel->loginBT = kit::AddButton(content, "loginBT", "button", kit::kBottom, {0, 96}, {400, 88},
                                  "loginText", 36, &panel->loginText);
  const PanelHandle<ZylSDKPhoneForget> self(panel);
  // The listener holds a handle, not the raw pointer, and does nothing once the panel is gone.
  panel->loginBT->AddListener([self] {
    if (ZylSDKPhoneForget* p = self.Get()) {
      p->OnLogin();
    }
  });
  panel->backBT->AddListener([self] {
    if (ZylSDKPhoneForget* p = self.Get()) {
      p->OnBack();
    }
  });
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
