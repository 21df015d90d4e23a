#include "sdk/zyl_network.h"

#include <string>

#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

platform::NodeRef& ViewRef() {
  static platform::NodeRef view;
  return view;
}

}  // namespace

ZylNetworkMono* ZylNetwork::View() {
  if (platform::Node* node = ViewRef().Get()) {
    return node->GetComponent<ZylNetworkMono>();
  }
  if (!platform::UiTemplates::Has(kTemplate)) {
    platform::UiTemplates::Register(kTemplate, ZylNetworkMono::Build);
  }
  platform::Node* node = ZylOverlayLayer::Instantiate(kTemplate, ZylOverlayLayer::Slot::Network);
  if (node == nullptr) {
    return nullptr;
  }
  node->SetActive(false);
  ViewRef() = node->ref();
  return node->GetComponent<ZylNetworkMono>();
}

void ZylNetwork::ShowOfflineUI() {
  if (ZylNetworkMono* mono = View()) {
    mono->titleText->SetText(ZylTranslate::Translate("sdkOfflineMode"));
    mono->node()->SetActive(true);
  }
}

void ZylNetworkMono::Update(const platform::FrameTime&) {
  if (!ZylNetwork::offlineStatus) {
    node()->SetActive(false);
    return;
  }
  infoText->SetText(ZylTranslate::Translate("sdkOfflineModeInfo", ZylNetwork::offlineCount.load()));
}

platform::Node* ZylNetworkMono::Build(platform::Node* parent) {
  platform::Node* root = kit::Fill(parent, "ZylNetwork");
  auto* mono = root->AddComponent<ZylNetworkMono>();
  kit::AddBlocker(root, 0.45f);
  platform::Node* content = kit::Place(root, "content", kit::kCenter, {0, 0}, {600, 460});
  kit::AddImage(content, "dialog");
  platform::Node* icon = kit::Place(content, "icon", kit::kTop, {0, -80}, {96, 96});
  kit::AddImage(icon, "offline")->SetRaycastTarget(false);
  mono->titleText = kit::AddText(kit::Place(content, "titleText", kit::kTop, {0, -166}, {520, 76}),
                                 38, kit::kInk);
  mono->infoText = kit::AddText(kit::Place(content, "infoText", kit::kCenter, {0, -70}, {520, 200}),
                                28, kit::kMuted);
  mono->closeBT = kit::AddButton(content, "closeBT", "close", kit::kTopRight, {-22, -22}, {72, 72},
                                 "", 0, nullptr);
  mono->closeBT->AddListener([mono] { mono->node()->SetActive(false); });
  return root;
}

void ZylNetworkBT::Start() {
  wifiBT->AddListener([] { ZylNetwork::ShowOfflineUI(); });
}

void ZylNetworkBT::Update(const platform::FrameTime&) {
  const bool offline = ZylNetwork::offlineStatus;
  networkObj->SetActive(offline);
  if (offline) {
    numText->SetText(std::to_string(ZylNetwork::offlineCount.load()));
  }
}

platform::Node* ZylNetworkBT::Build(platform::Node* parent) {
  platform::Node* root = kit::Place(parent, "ZylNetworkBT", kit::kCenter, {0, 0}, {110, 110});
  auto* badge = root->AddComponent<ZylNetworkBT>();
  badge->networkObj = kit::Fill(root, "networkObj");
  badge->wifiBT = kit::AddButton(badge->networkObj, "wifiBT", "offline", kit::kCenter, {0, 0},
                                 {96, 96}, "", 0, nullptr);
  platform::Node* count =
      kit::Place(badge->networkObj, "numText", kit::kTopRight, {-14, -14}, {52, 40});
  kit::AddImage(count, "badgeCount")->SetRaycastTarget(false);
  badge->numText = kit::AddText(count, 24, kit::kWhite);
  badge->networkObj->SetActive(false);
  return root;
}

}  // namespace sdk
