/*
 * Takes a name and identity number, checks them locally, registers them with the server and keeps
 * them in ZylSDK once accepted. BuildIdentifyUI stores the callback and empties the inputs, OnNext
 * validates and sends, and OnRegistered handles the answer. The callback hears true after a
 * success and false from the close button, while a refusal only shows a tip. No method here hides
 * the panel after the outcome; that is left to the callback.
 */
#include "sdk/ui/zyl_sdk_identify.h"

#include "platform/screen/button.h"
#include "platform/screen/input_field.h"
#include "platform/screen/text.h"
#include "sdk/anti_indulgence_api.h"
#include "sdk/host/sdk_log.h"
#include "sdk/id_card_verify.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {

void ZylSDKIdentify::BuildIdentifyUI(std::function<void(bool)> callback) {
  Show();
  callBack = std::move(callback);
  nameInput->SetText("");
  idInput->SetText("");
  titleText->SetText("实名认证");
  nextText->SetText("进行实名认证");
  identifyText->SetText("未满18周岁的用户将无法进行游戏");
  nameInput->placeholder->SetText(ZylTranslate::Translate("sdkRealNamePlease"));
  idInput->placeholder->SetText(ZylTranslate::Translate("sdkIdNumberPlease"));
}

void ZylSDKIdentify::OnNext() {
  // The number as checked is the number sent and kept: a stray space must not make it a
  // minor's.
  const std::string id = IdCardVerify::Trim(idInput->text());
  const std::string name = nameInput->text();
  // The local check spares a request: on failure nothing is sent and the typed text stays for
  // correction.
  if (!AntiIndulgence::Api::VerifyIdName(id, name)) {
    SdkLog::Error("本地校验失败");
    ZylTip::ShowTipLite(kWrongInput);
    return;
  }
  ZylLoading::Loading(ZylLoading::LoadingType::LoadingWaitThenAnimate, kLoadingLabel);
  const PanelHandle<ZylSDKIdentify> self(this);
  AntiIndulgence::Api::RequestRealNameAuth(ZylSDK::PlayerID(), id, name,
                                           [self, id, name](ZylSDKHttp::ErrorCode code) {
                                             if (ZylSDKIdentify* panel = self.Get()) {
                                               panel->OnRegistered(code, id, name);
                                             } else {
                                               // OnRegistered normally closes the label; without a
                                               // panel it has to be closed here or it would stay
                                               // up.
                                               ZylLoading::LoadingHide(kLoadingLabel);
                                             }
                                           });
}

void ZylSDKIdentify::OnRegistered(ZylSDKHttp::ErrorCode code, const std::string& id,
                                  const std::string& name) {
  ZylLoading::LoadingHide(kLoadingLabel);
  if (code == ZylSDKHttp::ErrorCode::WCodeSuccess) {
    // Number and name are stored before the callback runs, so code it calls already finds the
    // player identified.
    ZylSDK::SetIdentifyID(id);
    ZylSDK::identifyName = name;
    if (callBack) {
      callBack(true);
    }
    return;
  }
  // The server's refusal of the pair gets the same tip as the local check. Other codes are
  // translated with the code's name as the key.
  if (code == ZylSDKHttp::ErrorCode::WCodeRealNameVerifyFail) {
    ZylTip::ShowTipLite(kWrongInput);
    return;
  }
  ZylTip::ShowTipLite(
      ZylTranslate::Translate(ZylSDKHttp::ErrorCodeName(static_cast<int32_t>(code))));
}

ZylSDKIdentify* ZylSDKIdentify::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKIdentify")->AddComponent<ZylSDKIdentify>();
  platform::Node* content = panel->BuildFrame("panel600", 600, true);
  panel->closeBT = kit::AddButton(content, "closeBT", "close", kit::kTopRight, {-62, -62}, {72, 72},
                                  "", 0, nullptr);
  panel->nameInput = kit::AddInput(content, "nameInput", kit::kTop, {0, -180}, {520, 84});
  panel->idInput = kit::AddInput(content, "idInput", kit::kTop, {0, -290}, {520, 84});
  // Leaves room beyond the 18 characters of an identity number for stray spaces, which OnNext
  // trims.
  panel->idInput->SetCharacterLimit(24);
  panel->nameInput->SetCharacterLimit(24);
  platform::Node* info = kit::Place(content, "identifyText", kit::kTop, {0, -378}, {520, 56});
  panel->identifyText = info->AddComponent<ZylLinkText>();
  panel->identifyText->SetFontSize(24);
  panel->identifyText->SetColor(kit::kMuted);
  panel->nextBT = kit::AddButton(content, "nextBT", "button", kit::kBottom, {0, 84}, {400, 88},
                                 "nextText", 34, &panel->nextText);

  const PanelHandle<ZylSDKIdentify> self(panel);
  panel->nextBT->AddListener([self] {
    if (ZylSDKIdentify* p = self.Get()) {
      p->OnNext();
    }
  });
  panel->closeBT->AddListener([self] {
    // The identity is held in ZylSDK, not in the panel, so it is cleared outside the handle check,
    // and before callBack(false) so that the callback does not see the old one.
    ZylSDK::SetIdentifyID("");
    ZylSDK::identifyName.clear();
    if (ZylSDKIdentify* p = self.Get(); p != nullptr && p->callBack) {
      p->callBack(false);
    }
  });
  // Built hidden; BuildIdentifyUI makes it visible through Show.
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
