/*
 * Lists the zones an account may switch to and carries out the switch. The first BuildServerUI
 * creates a row for each formal zone and keeps it in the panel's serverDic; every call then
 * refreshes the rows and shows those named in ZylSDK::serverDic, a separate map. A row's change
 * button leads to AskChange, where the switch happens only after the user confirms.
 */
#include "sdk/ui/zyl_sdk_server.h"

#include "platform/screen/button.h"
#include "platform/screen/text.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_link_bt.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_tip.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr float kRowStep = 100;

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

}  // namespace

void ZylSDKServer::BuildServerUI() {
  Show();
  titleText->SetText(Tr("sdkServerChange"));
  if (serverDic.empty()) {
    // The template has to be registered before the loop can instantiate it.
    ZylSDKLinkBT::RegisterTemplate();
    const PanelHandle<ZylSDKServer> self(this);
    for (int v = 0; v <= static_cast<int>(ZylEnum::ServerType::FormalCn); ++v) {
      const auto st = static_cast<ZylEnum::ServerType>(v);
      if (!ZylEnum::IsFormal(st)) {
        continue;
      }
      platform::Node* node = ZylStatic::InstantiateToParent(ZylSDKLinkBT::kTemplate, serverParent);
      // A zone whose row cannot be made is left out of the map, so the loop below never meets a
      // null row.
      if (node == nullptr) {
        continue;
      }
      node->SetName(ZylEnum::Name(st));
      auto* row = node->GetComponent<ZylSDKLinkBT>();
      row->changeBT->AddListener([self, st] {
        if (ZylSDKServer* panel = self.Get()) {
          panel->AskChange(st);
        }
      });
      serverDic[st] = row;
    }
  }
  float y = 0;
  for (const auto& [st, row] : serverDic) {
    row->BuildServerChange(st);
    // While the account has no zone map, every row is hidden.
    const bool listed = ZylSDK::serverDic && ZylSDK::serverDic->contains(st);
    row->node()->SetActive(listed);
    if (listed) {
      // Only listed rows take up space: the first is centred at -50, the next at -150, with no gap
      // for hidden ones between them.
      row->node()->SetAnchoredPosition({0, -(y + kRowStep / 2)});
      y += kRowStep;
    }
  }
}

void ZylSDKServer::AskChange(ZylEnum::ServerType st) {
  const std::string zone = ZylString::BracketsCN(Tr(ZylEnum::Name(st)));
  ZylTip::ShowTip(
      ZylTranslate::Translate("sdkServerChangeTip", zone), Tr("sdkOK"),
      [st] {
        ZylServer::ChangeServerType(st);
        ZylSDK::ClearAccount();
        ZylSDK::ExitGame();
        ZylTip::HideTip();
      },
      Tr("sdkCancel"), [] { ZylTip::HideTip(); });
}

ZylSDKServer* ZylSDKServer::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKServer")->AddComponent<ZylSDKServer>();
  platform::Node* content = panel->BuildFrame("panel600", 600, true);
  panel->BuildBack(content);
  panel->backBT->AddListener([] { ZylSDK::ShowAccountNow(); });
  panel->serverParent = kit::Place(content, "serverParent", kit::kTop, {0, -140}, {560, 400});
  // Pivot at the top edge, so the row offsets count down from there.
  panel->serverParent->SetPivot({0.5f, 1});
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
