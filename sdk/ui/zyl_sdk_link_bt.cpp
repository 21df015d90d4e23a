/*
 * Builds a row with icons, a text, a change button and an in-use mark, and fills it for one of two
 * uses. BuildLinkBT shows a linked login, and BuildServerChange shows a server to choose. Rows
 * come from a template, so RegisterTemplate has to run before one is instantiated by name. Build
 * gives the change button no listener.
 */
#include "sdk/ui/zyl_sdk_link_bt.h"

#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

// The order is tied to the LoginType values: BuildLinkBT shows entry i for the value i + 1, so
// value 2 shows "iconWechat". Reordering either side alone would show wrong icons.
constexpr const char* kIcons[] = {"iconPhone", "iconWechat", "iconGoogle", "iconFacebook",
                                  "iconEmail"};

}  // namespace

void ZylSDKLinkBT::BuildLinkBT(ZylSDK::LoginType lt, const std::string& linkInfo) {
  infoText->SetText(linkInfo);
  for (size_t i = 0; i < iconList.size(); ++i) {
    // Every icon is set, not just the matching one, so a refilled row drops its former icon. A
    // type with value 0 shows none.
    iconList[i]->SetActive(static_cast<int>(lt) == static_cast<int>(i) + 1);
  }
  changeText->SetText(ZylTranslate::Translate("sdkLinkChange"));
  // Only a linked phone number can be changed from this row.
  changeBT->node()->SetActive(lt == ZylSDK::LoginType::Phone);
  currentImage->SetActive(false);
}

void ZylSDKLinkBT::BuildServerChange(ZylEnum::ServerType st) {
  infoText->SetText(ZylTranslate::Translate(ZylEnum::Name(st)));
  for (platform::Node* icon : iconList) {
    icon->SetActive(false);
  }
  changeText->SetText(ZylTranslate::Translate("sdkChange"));
  // The server in use shows the mark in place of the button, so it cannot be picked again; other
  // servers show the button.
  const bool inForce = st == ZylServer::GetServerType();
  changeBT->node()->SetActive(!inForce);
  currentImage->SetActive(inForce);
}

platform::Node* ZylSDKLinkBT::Build(platform::Node* parent) {
  platform::Node* root = kit::Place(parent, "ZylSDKLinkBT", kit::kTop, {0, 0}, {560, 88});
  auto* row = root->AddComponent<ZylSDKLinkBT>();
  kit::AddImage(root, "rowLink");
  for (const char* icon : kIcons) {
    platform::Node* node = kit::Place(root, icon, kit::kLeft, {48, 0}, {56, 56});
    kit::AddImage(node, icon)->SetRaycastTarget(false);
    // Pushed in kIcons order, which the index arithmetic in BuildLinkBT relies on.
    row->iconList.push_back(node);
  }
  platform::Node* info = kit::Place(root, "infoText", kit::kLeft, {246, 0}, {300, 72});
  row->infoText =
      kit::AddText(info, 26, kit::kInk, static_cast<int>(platform::Text::Align::MiddleLeft));
  row->changeBT = kit::AddButton(root, "changeBT", "buttonTiny", {1, 0.5f}, {-82, 0}, {130, 60},
                                 "changeText", 24, &row->changeText);
  row->currentImage = kit::Place(root, "currentImage", {1, 0.5f}, {-52, 0}, {48, 48});
  kit::AddImage(row->currentImage, "inUse")->SetRaycastTarget(false);
  return root;
}

// The check lets several callers ask for the template while it is registered just once.
void ZylSDKLinkBT::RegisterTemplate() {
  if (!platform::UiTemplates::Has(kTemplate)) {
    platform::UiTemplates::Register(kTemplate, Build);
  }
}

}  // namespace sdk
