/*
 * Runs the gift-code panel from its template to the server's reply. BuildGiftUITemplate creates
 * the nodes and fills the panel's pointers, Start attaches the button actions, and BuildGiftUI
 * chooses the form each time the panel is opened through it. ExchangeCode carries the clipboard
 * text through the input panel into SendCode, which posts the code and turns the reply into a tip.
 * The form chosen last stays in platformType, which the help text reads later, and kExchangeLabel
 * ties the loading state to the request in flight.
 */
#include "ui/settings/gift_ui.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "backend/api/api.h"
#include "platform/core/clipboard.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"
#include "platform/outside/gallery.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/resources.h"
#include "platform/screen/sprite.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/host/sdk_host.h"
#include "sdk/zyl_attribution.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_color.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/framework/input_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(giftUI, GiftUI, ui::BuildGiftUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;
using sdk::ZylString;

constexpr Vec2 kPanelSize{660, 1000};
constexpr float kCodeY = -390;
constexpr const char* kQrPicture = "Prefabs/Sprite/PanelsB/qrCode";

std::string Highlight(const std::string& text) {
  return ZylString::RichTextWithColor(text, sdk::ZylColor::ColorWithRGB(255, 174, 0));
}

void Tip(const std::string& key) {
  GlobalTips::addTipLite(ZylString::Translate(key));
}

const char* PlatformName(GiftUI::GiftPlatformType type) {
  switch (type) {
    case GiftUI::GiftPlatformType::Wechat:
      return "Wechat";
    case GiftUI::GiftPlatformType::Discord:
      return "Discord";
  }
  return "Unknown";
}

// The bytes of a PNG resource, empty when it cannot be read.
std::string PngBytes(const std::string& path) {
  auto file = platform::Resources::Resolve(path, {".png"});
  if (!file) {
    return {};
  }
  // Binary mode keeps the bytes unchanged, and istreambuf_iterator, unlike istream_iterator, skips
  // no whitespace. A file that fails to open yields an empty string, the same answer as an
  // unresolved path.
  std::ifstream in(file.value(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Returns a reference to one function-local instance, made on the first call, so a value assigned
// through it holds for later readers in the process.
GiftUI::Settings& GiftUI::settings() {
  static Settings values;
  return values;
}

void GiftUI::Start() {
  BaseUI::Start();
  if (discordBT != nullptr) {
    discordBT->button->AddListener([this] { OpenDiscord(); });
  }
  if (qrSaveBT != nullptr) {
    qrSaveBT->button->AddListener([this] { SaveQrImage(); });
  }
  if (codeBT != nullptr) {
    codeBT->button->AddListener([this] { ExchangeCode(); });
  }
}

void GiftUI::BuildGiftUI(GiftPlatformType type) {
  // Kept for BuildHelpInfo, which has no parameter to tell it which form is on screen.
  platformType = type;
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (wxParent != nullptr) {
    // The two forms occupy the same area, so each opening sets both flags; a panel last shown as
    // the other form would otherwise keep its old half visible.
    wxParent->SetActive(type == GiftPlatformType::Wechat);
  }
  if (discordParent != nullptr) {
    discordParent->SetActive(type == GiftPlatformType::Discord);
  }
  if (rewardTitleText != nullptr) {
    rewardTitleText->SetText(ZylString::Translate("kGiftContent"));
  }
  if (reward != nullptr) {
    reward->BuildItemUI(protocol::ResourceDiamond, kRewardDiamonds, false);
  }
  if (codeBT != nullptr) {
    codeBT->text->SetText(ZylString::Translate("kExchangeCDKey"));
  }
  switch (type) {
    case GiftPlatformType::Discord:
      if (codeBT != nullptr) {
        // Only x changes. At 150 the 260-wide button spans 20 to 280, beside the Discord button's
        // -280 to -20, leaving a gap of 40; the WeChat form has no neighbour there and centres it
        // at 0.
        codeBT->node()->SetAnchoredPosition({150, codeBT->node()->anchoredPosition().y});
      }
      if (titleText != nullptr) {
        titleText->SetText(ZylString::Translate("kGiftDiscord"));
      }
      if (discordBT != nullptr) {
        discordBT->text->SetText("Discord");
      }
      break;
    case GiftPlatformType::Wechat:
      if (codeBT != nullptr) {
        codeBT->node()->SetAnchoredPosition({0, codeBT->node()->anchoredPosition().y});
      }
      if (qrSaveBT != nullptr) {
        qrSaveBT->node()->SetActive(false);
        qrSaveBT->text->SetText(ZylString::Translate("kSharePhoto"));
      }
      if (titleText != nullptr) {
        titleText->SetText(ZylString::Translate("kGiftWechat"));
      }
      break;
    default:
      // A value outside the enum gets here with both forms hidden; the title and the exchange
      // button's position stay as they were.
      platform::EngineLog::Error(std::string("未处理：") + PlatformName(type));
      break;
  }
}

void GiftUI::BuildHelpInfo() {
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  if (help == nullptr) {
    return;
  }
  const std::string exchange = Highlight(ZylString::Translate("kExchangeCDKey"));
  std::string text;
  if (platformType == GiftPlatformType::Discord) {
    text = sdk::ZylTranslate::Translate("kGiftDiscordHelp", Highlight("Discord"),
                                        Highlight("weekly-gift-code"), exchange);
  } else {
    // The arguments fill {0}, {1} and {2} in order, the last being the exchange button's own
    // label. The text is written in Chinese here instead of being looked up by key, as the
    // settings panel opens the WeChat form only when IsChinese() holds.
    text = sdk::ZylTranslate::Format(
        "1.截图保存二维码。\n\n2.打开微信扫一扫，在相册中选择二维码。\n\n3.点击{0}，点击{1}。\n\n4."
        "长按复制礼包码，然后返回游戏点击{2}。\n\n5.礼包通过邮件发放。",
        {Highlight("关注公众号"), Highlight("每周礼包"), exchange});
  }
  help->SetHelpInfo(ZylString::Translate("kGiftTitle"), text);
}

void GiftUI::OpenDiscord() {
  sdk::SdkHost::Bridge().OpenURL(settings().discordInviteUrl);
}

void GiftUI::SaveQrImage() {
  const std::string source =
      qrImage != nullptr && qrImage->sprite() != nullptr ? qrImage->sprite()->sourcePath() : "";
  const std::string bytes = PngBytes(source);
  // The stand-in gallery keeps no albums: the album's name leads the file's.
  const platform::Gallery gallery(platform::Files::PersistentData());
  // Empty bytes skip the gallery and become an error Result, so a picture that cannot be read and
  // a failed save share the log line and the tip below.
  auto saved = bytes.empty() ? platform::Result<std::string>::Error("二维码图片无效")
                             : gallery.SaveImage(sdk::ZylConfig::ModuleName() + "-wx", bytes);
  platform::EngineLog::Log(std::string("Media save result: ") +
                           (saved.ok() ? "Success" : "Denied") + " " +
                           (saved.ok() ? saved.value() : saved.message()));
  Tip(saved.ok() ? "kSharePhotoTip" : "kSharePhotoReq");
}

void GiftUI::ExchangeCode() {
  InputUI* input = GlobalUI::inputUI();
  if (input == nullptr) {
    return;
  }
  // Read once and captured by value: the text handed to the input is then the same one SendCode
  // tests, even if the clipboard changes while the input is open.
  const std::string clipboard = platform::Clipboard::Text();
  input->BuildInputUICDKey(clipboard,
                           WhileAlive(node(), [this, clipboard](const std::string& code) {
                             SendCode(code, clipboard);
                           }));
}

void GiftUI::SendCode(const std::string& code, const std::string& clipboardText) {
  // A confirm pressed again while the exchange waits would send the code twice.
  if (GlobalLoading::isLoading(kExchangeLabel)) {
    return;
  }
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, kExchangeLabel);
  // rfind with position 0 can match only at the very start, so this is a prefix test that does not
  // search the rest of the text: with a prefix "AB", "AB12" passes and "1AB2" does not.
  const bool partner = clipboardText.rfind(settings().partnerCodePrefix, 0) == 0;
  // The reply's callback captures only the flag and no this, so it can run after the panel is
  // gone.
  sdk::ZylSDKHttp::PostExchangeCDKey(
      code, [partner](sdk::ZylSDKHttp::HttpCode outcome, const sdk::Json& reply) {
        // Comes before every return, since isLoading with this label blocks the next send until
        // the loading is hidden.
        GlobalLoading::LoadingHide(kExchangeLabel);
        const std::optional<int32_t> result = sdk::ZylSDKHttp::ReplyCode(reply);
        // Testing !result here is what makes the later reads of *result valid; a reply without a
        // code counts as a network failure.
        if (outcome != sdk::ZylSDKHttp::HttpCode::OK || !result) {
          Tip("sdkNetworkError");
          return;
        }
        if (*result != 0) {
          Tip(sdk::ZylSDKHttp::ErrorCodeName(*result));
          return;
        }
        if (partner) {
          platform::EngineLog::Log("合作方礼包码，发送归因事件：get_gift");
          sdk::ZylAttribution::sendEvent("get_gift", {});
        }
        backend::Api::QueueSyncOperation();
        Tip("kCDKeyExchangeSuccess");
      });
}

Node* BuildGiftUITemplate(Node* parent) {
  RegisterItemTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "GiftUI", kPanelSize, {0, -20});
  auto* panel = AttachPanel<GiftUI>(frame);
  Node* body = frame.content;
  panel->helpBT = AddButton(body, "helpBT", look::kHelp, {72, 72},
                            {-kPanelSize.x / 2 + 40, kPanelSize.y / 2 - 40});

  panel->wxParent = AddNode(body, "wxParent", kPanelSize);
  AddFrame(panel->wxParent, "qrFrame", look::kPanelInner, {340, 340}, {0, 190});
  panel->qrImage = AddImage(panel->wxParent, "qrImage", kQrPicture, {300, 300}, {0, 190});
  panel->qrSaveBT = AddTextBT(panel->wxParent, "qrSaveBT", look::kButtonBlue, 260, 80);
  panel->qrSaveBT->node()->SetAnchoredPosition({0, -10});

  panel->discordParent = AddNode(body, "discordParent", kPanelSize);
  AddImage(panel->discordParent, "bubble", "Prefabs/Sprite/PanelsB/chatBubble", {240, 207},
           {0, 200});
  panel->discordBT = AddTextBT(panel->discordParent, "discordBT", look::kButtonBlue, 260, 90);
  panel->discordBT->node()->SetAnchoredPosition({-150, kCodeY});

  // Parented to the body and not to either form, so the reward and the exchange button below
  // appear on both.
  platform::Image* gift = AddFrame(body, "giftParent", look::kPanelInner, {560, 240}, {0, -150});
  panel->giftParent = gift->node();
  AddImage(panel->giftParent, "giftBox", "Prefabs/Sprite/PanelsB/giftBox", {160, 160}, {-170, 0});
  panel->rewardTitleText =
      AddText(panel->giftParent, "rewardTitleText", look::kBodySize, {320, 60}, {70, 60});
  FitToBox(panel->rewardTitleText, 18);
  panel->reward = AddItemUI(panel->giftParent, "reward");
  panel->reward->node()->SetAnchoredPosition({70, -36});

  panel->codeBT = AddTextBT(body, "codeBT", look::kButtonGreen, 260, 90);
  panel->codeBT->node()->SetAnchoredPosition({0, kCodeY});
  return frame.root;
}

}  // namespace ui
