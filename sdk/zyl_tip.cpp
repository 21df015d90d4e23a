#include "sdk/zyl_tip.h"

#include <algorithm>

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_static.h"

namespace sdk {
namespace {

constexpr float kToastAlpha = 200.0f / 255;
constexpr float kToastShown = 1;     // seconds at full strength
constexpr float kToastFadeRate = 2;  // 1 / the fade's length

platform::NodeRef& ViewRef() {
  static platform::NodeRef view;
  return view;
}

// Runs a stored callback; a copy, because the callback may show another dialog.
void Run(const ZylTip::Action& action) {
  if (action) {
    ZylTip::Action copy = action;
    copy();
  }
}

}  // namespace

ZylTipMono* ZylTip::View() {
  if (platform::Node* node = ViewRef().Get()) {
    return node->GetComponent<ZylTipMono>();
  }
  if (!platform::UiTemplates::Has(kTemplate)) {
    platform::UiTemplates::Register(kTemplate, ZylTipMono::Build);
  }
  platform::Node* node = ZylOverlayLayer::Instantiate(kTemplate, ZylOverlayLayer::Slot::Tip);
  if (node == nullptr) {
    return nullptr;
  }
  ViewRef() = node->ref();
  auto* mono = node->GetComponent<ZylTipMono>();
  mono->tipLiteImage->node()->SetActive(false);
  mono->tip->node()->SetActive(false);
  return mono;
}

void ZylTip::ShowTipLite(const std::string& text) {
  tipLiteAnimate = true;
  tipLiteDurationCurrent = 0;
  ZylTipMono* mono = View();
  if (mono == nullptr) {
    return;
  }
  mono->tipLiteImage->node()->SetActive(true);
  mono->tipLiteImage->SetColor({0, 0, 0, kToastAlpha});
  mono->tipLiteText->SetColor({1, 1, 1, 1});
  ZylStatic::SetTextAndLimitWidth(mono->tipLiteText, text, 600, true, 0);
  const platform::Vec2 size = mono->tipLiteText->node()->size();
  mono->tipLiteImage->node()->SetSizeDelta({size.x + 40, size.y + 40});
}

void ZylTip::ShowTip(const std::string& context, const std::string& btString, Action callBack) {
  ZylTipMono* mono = View();
  if (mono == nullptr) {
    return;
  }
  ZylSDKTip* tip = mono->tip;
  tip->callBack1 = std::move(callBack);
  tip->callBack2 = nullptr;
  tip->btText->SetText(btString);
  tip->Layout(context, false);
}

void ZylTip::ShowTip(const std::string& context, const std::string& btString1, Action callBack1,
                     const std::string& btString2, Action callBack2) {
  ZylTipMono* mono = View();
  if (mono == nullptr) {
    return;
  }
  ZylSDKTip* tip = mono->tip;
  tip->callBack1 = std::move(callBack1);
  tip->callBack2 = std::move(callBack2);
  tip->btText1->SetText(btString1);
  tip->btText2->SetText(btString2);
  tip->Layout(context, true);
}

void ZylTip::HideTip() {
  if (platform::Node* node = ViewRef().Get()) {
    node->GetComponent<ZylTipMono>()->tip->node()->SetActive(false);
  }
}

void ZylSDKTip::Layout(const std::string& context, bool twoButtons) {
  node()->SetActive(true);
  platform::Node* textNode = contentText->node();
  textNode->SetSizeDelta({440, textNode->sizeDelta().y});
  contentText->SetText(context);
  const float height = std::max(120.0f, contentText->preferredHeight());
  textNode->SetSizeDelta({440, height});
  content->SetSizeDelta({440 + 60, height + 150});
  button->node()->SetActive(!twoButtons);
  button1->node()->SetActive(twoButtons);
  button2->node()->SetActive(twoButtons);
  imageLine->SetActive(twoButtons);
}

void ZylTipMono::Update(const platform::FrameTime& time) {
  if (!ZylTip::tipLiteAnimate) {
    return;
  }
  ZylTip::tipLiteDurationCurrent += static_cast<float>(time.deltaTime);
  const float age = ZylTip::tipLiteDurationCurrent;
  if (age >= kToastShown + 1 / kToastFadeRate) {
    ZylTip::tipLiteAnimate = false;
    tipLiteImage->node()->SetActive(false);
    return;
  }
  if (age >= kToastShown) {
    const float f = 1 - (age - kToastShown) * kToastFadeRate;
    tipLiteImage->SetAlpha(f * kToastAlpha);
    tipLiteText->SetAlpha(f);
  }
}

platform::Node* ZylTipMono::Build(platform::Node* parent) {
  platform::Node* root = kit::Fill(parent, "ZylTip");
  auto* mono = root->AddComponent<ZylTipMono>();

  // The dialog, modal over everything below.
  platform::Node* tipNode = kit::Fill(root, "tip");
  auto* tip = tipNode->AddComponent<ZylSDKTip>();
  mono->tip = tip;
  kit::AddBlocker(tipNode, 0.45f);
  tip->content = kit::Place(tipNode, "content", kit::kCenter, {0, 0}, {500, 270});
  kit::AddImage(tip->content, "dialog");
  platform::Node* text = kit::Place(tip->content, "contentText", kit::kCenter, {0, 45}, {440, 120});
  tip->contentText = text->AddComponent<ZylLinkText>();
  tip->contentText->SetFontSize(30);
  tip->contentText->SetColor(kit::kInk);
  tip->contentText->SetRaycastTarget(false);
  const platform::Vec2 row{0, 62};
  tip->button = kit::AddButton(tip->content, "button", "buttonTip", kit::kBottom, row, {300, 84},
                               "btText", 32, &tip->btText);
  tip->button1 = kit::AddButton(tip->content, "button1", "buttonHalf", kit::kBottom, {-118, 62},
                                {210, 84}, "btText1", 32, &tip->btText1);
  tip->button2 = kit::AddButton(tip->content, "button2", "buttonGrayHalf", kit::kBottom, {118, 62},
                                {210, 84}, "btText2", 32, &tip->btText2);
  tip->imageLine = kit::Place(tip->content, "imageLine", kit::kBottom, {0, 62}, {4, 70});
  kit::AddImage(tip->imageLine, "", {0.85f, 0.75f, 0.65f, 1})->SetRaycastTarget(false);
  tip->button->AddListener([tip] { Run(tip->callBack1); });
  tip->button1->AddListener([tip] { Run(tip->callBack1); });
  tip->button2->AddListener([tip] { Run(tip->callBack2); });

  // The toast, which never takes a pointer.
  platform::Node* lite = kit::Place(root, "tipLiteImage", kit::kCenter, {0, -260}, {640, 100});
  mono->tipLiteImage = kit::AddImage(lite, "toast");
  mono->tipLiteImage->SetRaycastTarget(false);
  platform::Node* liteText = kit::Place(lite, "tipLiteText", kit::kCenter, {0, 0}, {600, 60});
  mono->tipLiteText = kit::AddText(liteText, 30, kit::kWhite);
  return root;
}

}  // namespace sdk
