#include "sdk/ui/zyl_sdk_account.h"

#include <string>

#include "platform/screen/button.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_translate.h"

namespace sdk {

void ZylSDKAccount::BuildAccountUI() {
  Show();
  titleText->SetText(ZylTranslate::Translate("sdkAccountCenter"));
  const std::string guest = ZylSDK::IsGuest() ? ZylTranslate::Translate("sdkGuest") : "";
  accountText->SetText(ZylTranslate::Translate("sdkGuestID") + guest +
                       std::to_string(ZylSDK::Account()));
}

ZylSDKAccount* ZylSDKAccount::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKAccount")->AddComponent<ZylSDKAccount>();
  platform::Node* content = panel->BuildFrame("panel600", 600, true);
  panel->accountText = kit::AddText(
      kit::Place(content, "accountText", kit::kTop, {0, -136}, {560, 56}), 28, kit::kMuted);
  panel->closeBT = kit::AddButton(content, "closeBT", "close", kit::kTopRight, {-62, -62}, {72, 72},
                                  "", 0, nullptr);
  panel->closeBT->AddListener([] { ZylSDK::Hide(); });
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
