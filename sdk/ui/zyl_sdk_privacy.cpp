/*
 * Shows the privacy text in a scrolling view and reports the user's choice through a callback.
 * PrivacyText joins a fixed introduction with one paragraph per entry of kKits, and BuildPrivacyUI
 * puts the result on screen and sizes the scrolled nodes to it. The buttons only pass true or
 * false to the callback: they neither hide the panel nor drop the callback, so that is left to
 * whoever opened it.
 */
#include "sdk/ui/zyl_sdk_privacy.h"

#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "sdk/sdk_settings.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_link_text.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr float kViewHeight = 500;
constexpr float kTextWidth = 530;
constexpr float kInset = 12;  // between the backdrop's rim and the text

// The service text brings its own leading line break, because PrivacyText appends it straight
// after the name; the labels before data and page are added there.
struct Kit {
  const char* name;
  const char* service;
  const char* data;
  const char* page;  // below the web host's "documents/privacy/"
};

constexpr const char* kAdService = "\n服务类型：追踪广告投放效果和个性化广告展示";
constexpr Kit kKits[] = {
    {"激励视频广告服务", kAdService, "设备标识、设备型号、系统版本、网络状态、广告互动记录",
     "rewarded-ads.html"},
    {"广告归因服务", kAdService, "设备标识、安装来源、应用版本、广告点击记录", "attribution.html"},
    {"广告聚合服务", kAdService, "设备标识、设备型号、IP地址、大致位置", "ad-mediation.html"},
    {"统计分析服务", "\n服务类型：统计分析", "设备标识、设备型号、系统版本、游戏内行为记录",
     "analytics.html"},
    {"崩溃分析服务", "\n服务类型：崩溃异常分析", "设备型号、系统版本、崩溃日志、内存使用情况",
     "crash-reports.html"},
    {"游戏引擎", "\n服务类型：游戏运行和统计分析", "设备型号、系统版本、屏幕分辨率、性能数据",
     "engine.html"},
};

}  // namespace

std::string ZylSDKPrivacy::PrivacyText() {
  std::string text =
      "我们尊重用户的隐私和信息，并会对您的隐私和信息进行严密保护。再次对您做出以下解释和说明：";
  text += "\n\n1.我们收集的信息：";
  text += "为向您提供游戏服务，我们会收集设备标识、设备型号、系统版本和网络状态等必要信息。";
  text += "\n\n2.第三方共享的信息：";
  text +=
      "为实现广告、统计和崩溃分析等功能，我们接入了以下第三方服务，它们按各自的隐私政策收集"
      "必要的信息。";
  // Inside this loop "kit" is the table entry and hides the namespace of that name.
  for (const Kit& kit : kKits) {
    // The host is joined without a separator, so webHost has to end in a slash. The address is
    // used twice below, as the link's target and as its visible text.
    const std::string url = SdkSettings::Current().webHost + "documents/privacy/" + kit.page;
    text += std::string("\n\n") + kit.name + kit.service + "\n收集个人信息类型：" + kit.data +
            "\n隐私政策链接：<a href=" + url + ">" + url + "</a>";
  }
  return text;
}

void ZylSDKPrivacy::BuildPrivacyUI(std::function<void(bool)> callback) {
  // An empty callback is allowed: the buttons test it before calling.
  callBack = std::move(callback);
  Show();
  titleText->SetText(ZylTranslate::Translate("sdkAgreementPrivacy"));
  agreeText->SetText(ZylTranslate::Translate("sdkAgree"));
  disAgreeText->SetText(ZylTranslate::Translate("sdkDisagree"));
  contentText->SetText(PrivacyText());
  platform::Node* node = contentText->node();
  // The text must be set before its height is read. The holder then gets the same height, since it
  // is what the view scrolls: a text 1200 high in the 500 high view leaves the rest to be reached
  // by scrolling.
  node->SetSizeDelta({kTextWidth, contentText->preferredHeight()});
  node->parent()->SetSizeDelta({kTextWidth, node->sizeDelta().y});
}

ZylSDKPrivacy* ZylSDKPrivacy::Build(platform::Node* root) {
  auto* panel = kit::Fill(root, "ZylSDKPrivacy")->AddComponent<ZylSDKPrivacy>();
  platform::Node* content = panel->BuildFrame("panel800", 800, true);
  // The text scrolls in a masked view between the title and the buttons.
  platform::Node* view =
      kit::Place(content, "scrollView", kit::kTop, {0, -380}, {560, kViewHeight});
  kit::AddImage(view, "privacyBack");
  view->AddComponent<platform::Mask>();
  auto* scroll = view->AddComponent<platform::ScrollView>();
  platform::Node* holder =
      kit::Place(view, "content", kit::kTop, {0, -kInset}, {kTextWidth, kViewHeight});
  // The pivot is at the top edge, so that a later change of height extends the holder downwards
  // and the first line stays in place.
  holder->SetPivot({0.5f, 1});
  scroll->content = holder;
  platform::Node* textNode =
      kit::Place(holder, "contentText", kit::kTop, {0, 0}, {kTextWidth, kViewHeight});
  textNode->SetPivot({0.5f, 1});
  panel->contentText = textNode->AddComponent<ZylLinkText>();
  panel->contentText->SetFontSize(22);
  panel->contentText->SetColor(kit::kInk);
  panel->contentText->SetAlignment(platform::Text::Align::UpperLeft);

  panel->disAgreeBT =
      kit::AddButton(content, "disAgreeBT", "buttonGrayHalf", kit::kBottom, {-120, 84}, {210, 84},
                     "disAgreeText", 30, &panel->disAgreeText);
  // With centred pivots the buttons span -225 to -15 and 15 to 225, which leaves a gap of 30.
  panel->agreeBT = kit::AddButton(content, "agreeBT", "buttonHalf", kit::kBottom, {120, 84},
                                  {210, 84}, "agreeText", 30, &panel->agreeText);
  const PanelHandle<ZylSDKPrivacy> self(panel);
  panel->agreeBT->AddListener([self] {
    if (ZylSDKPrivacy* p = self.Get(); p != nullptr && p->callBack) {
      p->callBack(true);
    }
  });
  panel->disAgreeBT->AddListener([self] {
    if (ZylSDKPrivacy* p = self.Get(); p != nullptr && p->callBack) {
      p->callBack(false);
    }
  });
  panel->node()->SetActive(false);
  return panel;
}

}  // namespace sdk
