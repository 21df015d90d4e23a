/*
 * Carries the credential panels from opening to login. BuildCredentialUI shows the panel and
 * resets its inputs and wording for one address, and a subclass hands its server reply to
 * CompleteLogin, which ends in ZylSDK::InvokeLogin. The code panel adds a second request: OnCode
 * asks for a code, codeResult starts the countdown, and Update runs it down until ResetCode frees
 * the button. codeAble and codeDuration are the state these share. Replies and clicks reach the
 * panel through a PanelHandle, because its node may be gone by then.
 */
#include "sdk/ui/zyl_sdk_credential_panel.h"

#include "platform/screen/button.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "platform/screen/utf8.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_reply.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

// Counts characters, not bytes: five Chinese characters fill 15 bytes in UTF-8 and are still too
// short.
bool PasswordLongEnough(const std::string& password) {
  return platform::Utf8Length(password) >= 6;
}

ZylSDK::LoginType ZylSDKCredentialPanel::Type() const {
  return isPhone ? ZylSDK::LoginType::Phone : ZylSDK::LoginType::Email;
}

void ZylSDKCredentialPanel::BuildCredentialUI(bool phone, const std::string& address, bool link,
                                              platform::Text* actionText) {
  Show();
  // Set before the title is made, because Type() reads it to pick the login type's name.
  isPhone = phone;
  phoneEmail = address;
  isEye = false;
  eye->SetActive(false);
  eyeClose->SetActive(true);
  passwordInput->contentType = platform::InputField::ContentType::Password;
  // Virtual: on a code panel this empties the code input as well.
  ClearInputs();
  phoneText->SetText(ZylTranslate::Translate(phone ? "sdkPhoneNumber:" : "sdkEmail:", address));
  const std::string wording = link ? "sdkLink" : "sdk";
  titleText->SetText(ZylTranslate::Translate(wording + ZylSDK::LoginTypeName(Type())));
  actionText->SetText(ZylTranslate::Translate(link ? "sdkLink" : "sdkLogin"));
}

void ZylSDKCredentialPanel::ClearInputs() {
  passwordInput->SetText("");
}

void ZylSDKCredentialPanel::ToggleEye() {
  isEye = !isEye;
  passwordInput->contentType = isEye ? platform::InputField::ContentType::Standard
                                     : platform::InputField::ContentType::Password;
  eye->SetActive(isEye);
  eyeClose->SetActive(!isEye);
}

void ZylSDKCredentialPanel::CompleteLogin(const std::string& label, ZylSDKHttp::HttpCode code,
                                          const Json& reply, const std::string& method) {
  std::string source;
  const bool ok = HandleSdkReply(label, code, reply, &source);
  const auto login = ok ? ZylSDKHttp::ReadLoginData(reply) : std::nullopt;
  // A reply can pass HandleSdkReply and still hold no readable login data. That case is treated as
  // a network error, and source takes the Error name so that the event below reports it.
  if (ok && !login) {
    source = ZylSDKHttp::HttpCodeName(ZylSDKHttp::HttpCode::Error);
    ZylTip::ShowTipLite(ZylTranslate::Translate("sdkNetworkError"));
  }
  if (!method.empty()) {
    SendRegistrationEvent(method, source);
  }
  if (login) {
    ZylSDK::InvokeLogin(false, login->user_id, login->player_id, login->token);
  }
}

// The input gives up 80 units at the right for the eye button. With offset.x 0 and width 520 it
// spans -260 to 180, and the 72-wide button, centred at 224, spans 188 to 260, flush with the
// row's end.
void ZylSDKCredentialPanel::BuildPasswordRow(platform::Node* parent, platform::Vec2 offset,
                                             float width) {
  passwordInput = kit::AddInput(parent, "passwordInput", kit::kTop, {offset.x - 40, offset.y},
                                {width - 80, 84});
  passwordInput->contentType = platform::InputField::ContentType::Password;
  eyeBT = kit::AddButton(parent, "eyeBT", "", kit::kTop, {offset.x + width / 2 - 36, offset.y},
                         {72, 84}, "", 0, nullptr);
  // Alpha 0 hides the button's own picture, so only the eye icons are seen. They take no raycasts,
  // which leaves the taps to the button beneath.
  eyeBT->node()->GetComponent<platform::Image>()->SetColor({1, 1, 1, 0});
  eye = kit::Place(eyeBT->node(), "eye", kit::kCenter, {0, 0}, {56, 56});
  kit::AddImage(eye, "eye")->SetRaycastTarget(false);
  eyeClose = kit::Place(eyeBT->node(), "eyeClose", kit::kCenter, {0, 0}, {56, 56});
  kit::AddImage(eyeClose, "eyeClose")->SetRaycastTarget(false);
  const PanelHandle<ZylSDKCredentialPanel> self(this);
  eyeBT->AddListener([self] {
    if (ZylSDKCredentialPanel* p = self.Get()) {
      p->ToggleEye();
    }
  });
}

// codeDuration may keep its old value, since Update ignores it while codeAble is set and
// codeResult sets it anew.
void ZylSDKCodePanel::ResetCode() {
  codeAble = true;
  codeText->SetText(ZylTranslate::Translate("sdkCode"));
}

void ZylSDKCodePanel::ClearInputs() {
  ZylSDKCredentialPanel::ClearInputs();
  codeInput->SetText("");
}

void ZylSDKCodePanel::OnCode() {
  if (!codeAble) {
    return;
  }
  const char* label = CodeLabel();
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, label);
  const PanelHandle<ZylSDKCodePanel> self(this);
  ZylSDKHttp::PostVerifyCode(isPhone, phoneEmail, Usage(),
                             [self, label](ZylSDKHttp::HttpCode code, const Json& reply) {
                               if (ZylSDKCodePanel* panel = self.Get()) {
                                 panel->codeResult(code, reply);
                               } else {
                                 // With the panel gone, codeResult and its HandleSdkReply do not
                                 // run, so the loading label has to be closed here.
                                 ZylLoading::LoadingHide(label);
                               }
                             });
}

void ZylSDKCodePanel::codeResult(ZylSDKHttp::HttpCode code, const Json& reply) {
  // A failed request leaves codeAble set, so the player can ask again at once; only a sent code
  // starts the wait.
  if (!HandleSdkReply(CodeLabel(), code, reply)) {
    return;
  }
  ZylTip::ShowTipLite(ZylTranslate::Translate("sdkCodeSend"));
  codeAble = false;
  codeDuration = kCodeSeconds;
}

void ZylSDKCodePanel::Update(const platform::FrameTime& time) {
  if (codeAble) {
    return;
  }
  codeDuration -= static_cast<float>(time.deltaTime);
  if (codeDuration <= 0) {
    ResetCode();
  } else {
    // The cast drops the fraction: 59.98 seconds left shows 59, and during the last second the
    // text shows 0 until ResetCode replaces it.
    codeText->SetText(ZylTranslate::Translate("sdkCodeWait", static_cast<int>(codeDuration)));
  }
}

// Input and button fill a 520-wide row around offset.x: the input spans -260 to 40, the button 50
// to 260.
void ZylSDKCodePanel::BuildCodeRow(platform::Node* parent, platform::Vec2 offset) {
  codeInput = kit::AddInput(parent, "codeInput", kit::kTop, {offset.x - 110, offset.y}, {300, 84});
  codeBT = kit::AddButton(parent, "codeBT", "buttonCode", kit::kTop, {offset.x + 155, offset.y},
                          {210, 84}, "codeText", 22, &codeText);
  const PanelHandle<ZylSDKCodePanel> self(this);
  codeBT->AddListener([self] {
    if (ZylSDKCodePanel* p = self.Get()) {
      p->OnCode();
    }
  });
}

}  // namespace sdk
