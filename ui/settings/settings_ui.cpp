/*
 * Builds the settings panel and routes its buttons to other panels, the SDK and the audio
 * settings. BuildSettingsUI prepares each opening: it sets the labels, decides which buttons are
 * offered, then calls ShowSwitches and StackButtons to bring the view in line. The switches are
 * not the source of truth; the stored preferences are read again after each change. Account and
 * group requests run under a loading label until their callback arrives.
 */
#include "ui/settings/settings_ui.h"

#include "game/resources/global_audio.h"
#include "game/resources/global_prefs.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_global.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/mail/news_ui.h"
#include "ui/settings/gift_ui.h"
#include "ui/widgets/select_bt.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(settingsUI, SettingsUI, ui::BuildSettingsUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;
using sdk::ZylString;

constexpr Vec2 kPanelSize{620, 880};
constexpr float kButtonsTop = 40;  // the first shown button's centre
// Buttons are 90 high, so a step of 112 leaves 22 between them; four shown buttons stand at y 40,
// -72, -184 and -296.
constexpr float kButtonStep = 112;
// Moves the button right to make room for its icon: the icon's centre falls at 36 - 270 = -234 and
// its left edge at -270, inside the panel's half width of 310.
constexpr float kButtonX = 36;
constexpr float kIconX = -270;  // from the button's centre

bool OnStoreChannel4399() {
  return sdk::ZylConfig::Channel() == sdk::ZylEnum::ChannelType::Android_4399;
}

// A labelled button with its icon to the left of it.
TextBT* AddRowButton(Node* parent, const char* name, const char* sprite, const char* icon) {
  TextBT* button = AddTextBT(parent, name, sprite, 420, 90);
  AddImage(button->node(), "icon", icon, {72, 72}, {kIconX, 0});
  return button;
}

SelectTextBT* AddSwitch(Node* parent, const char* name, const char* icon, float y) {
  SelectTextBT* row = AddSelectTextBT(parent, name, 440);
  row->node()->SetAnchoredPosition({kButtonX + 10, y});
  AddImage(row->node(), "icon", icon, {72, 72}, {-250, 0});
  return row;
}

}  // namespace

// Listeners are attached here and not in BuildSettingsUI, so opening the panel again adds no
// second one; two on a switch would flip it twice and leave it unchanged.
void SettingsUI::Start() {
  BaseUI::Start();
  if (accountBT != nullptr) {
    accountBT->button->AddListener([this] { ShowAccount(); });
  }
  if (giftBT != nullptr) {
    giftBT->button->AddListener([this] { ShowGift(); });
  }
  if (emailBT != nullptr) {
    emailBT->button->AddListener([this] { ShowNews(); });
  }
  if (qqBT != nullptr) {
    qqBT->button->AddListener([this] { JoinGroup(); });
  }
  if (bgmBT != nullptr) {
    bgmBT->selectBT->selectBT->AddListener([this] { SwitchMusic(); });
  }
  if (soundBT != nullptr) {
    soundBT->selectBT->selectBT->AddListener([this] { SwitchSound(); });
  }
}

void SettingsUI::BuildSettingsUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(ZylString::Translate("UISetting"));
  }
  const bool review = sdk::ZylConfig::IsReview();
  if (accountBT != nullptr) {
    accountBT->text->SetText(ZylString::Translate("sdkAccountCenter"));
  }
  if (giftBT != nullptr) {
    giftBT->text->SetText(ZylString::Translate("UIGift"));
    // Set on every opening, and before StackButtons, which places only the active buttons.
    giftBT->node()->SetActive(!review && !OnStoreChannel4399());
  }
  if (emailBT != nullptr) {
    emailBT->text->SetText(ZylString::Translate("UINew"));
  }
  if (qqBT != nullptr) {
    // Fixed Chinese text is enough, as the next line shows the button only when IsChinese() holds.
    qqBT->text->SetText("一键加群");
    qqBT->node()->SetActive(!review && !OnStoreChannel4399() && sdk::ZylConfig::IsChinese());
  }
  if (bgmBT != nullptr) {
    bgmBT->nameText->SetText(ZylString::Translate("kMusic"));
  }
  if (soundBT != nullptr) {
    soundBT->nameText->SetText(ZylString::Translate("kSoundEffect"));
  }
  ShowSwitches();
  StackButtons();
}

void SettingsUI::ShowSwitches() {
  if (bgmBT != nullptr) {
    bgmBT->selectBT->Select(game::GlobalPrefs::VolumeBGM());
  }
  if (soundBT != nullptr) {
    soundBT->selectBT->Select(game::GlobalPrefs::VolumeSound());
  }
}

// The shown buttons stand one under the other without the gaps of the hidden ones.
void SettingsUI::StackButtons() {
  float y = kButtonsTop;
  // The list order is the order on screen. With the gift button hidden, the news button moves up
  // to y -72 and the group button to -184.
  for (TextBT* button : {accountBT, giftBT, emailBT, qqBT}) {
    if (button != nullptr && button->node()->activeSelf()) {
      button->node()->SetAnchoredPosition({kButtonX, y});
      y -= kButtonStep;
    }
  }
}

void SettingsUI::ShowAccount() {
  // Started before the SDK call, so that a callback arriving at once still finds a loading to
  // hide.
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, kAccountLabel);
  // Captures nothing: the label is a static constant, so the callback does not depend on the panel
  // still being there. Success shows no tip.
  sdk::ZylSDK::ShowAccount([](bool ok) {
    GlobalLoading::LoadingHide(kAccountLabel);
    if (!ok) {
      GlobalTips::addTipLite(ZylString::Translate("kAccountError"));
    }
  });
}

void SettingsUI::ShowGift() {
  if (GiftUI* gift = GlobalUI::giftUI()) {
    gift->BuildGiftUI(sdk::ZylConfig::IsChinese() ? GiftUI::GiftPlatformType::Wechat
                                                  : GiftUI::GiftPlatformType::Discord);
  }
}

void SettingsUI::ShowNews() {
  if (NewsUI* news = GlobalUI::newsUI()) {
    news->BuildNewsUI();
  }
}

void SettingsUI::JoinGroup() {
  GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, kGroupLabel);
  sdk::ZylGlobal::JoinQQGroup([](bool ok) {
    GlobalLoading::LoadingHide(kGroupLabel);
    if (!ok) {
      GlobalTips::addTipLite(ZylString::Translate("sdkNetworkError"));
    }
  });
}

void SettingsUI::SwitchMusic() {
  // Negates the stored value, not the switch's look; ShowSwitches then reads the preference back,
  // so BGMVolume must have stored it before returning.
  game::GlobalAudio::BGMVolume(!game::GlobalPrefs::VolumeBGM());
  ShowSwitches();
}

void SettingsUI::SwitchSound() {
  game::GlobalAudio::SoundVolume(!game::GlobalPrefs::VolumeSound());
  ShowSwitches();
}

Node* BuildSettingsUITemplate(Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "SettingsUI", kPanelSize, {0, -30});
  auto* panel = AttachPanel<SettingsUI>(frame);
  Node* body = frame.content;
  panel->accountBT =
      AddRowButton(body, "accountBT", look::kButtonBlue, "Prefabs/Sprite/PanelsB/iconAccount");
  panel->giftBT =
      AddRowButton(body, "giftBT", look::kButtonOrange, "Prefabs/Sprite/PanelsB/iconGift");
  panel->emailBT =
      AddRowButton(body, "emailBT", look::kButtonGreen, "Prefabs/Sprite/Home/iconNews");
  panel->qqBT = AddRowButton(body, "qqBT", look::kButtonBlue, "Prefabs/Sprite/PanelsB/iconGroup");
  // The switches on a sheet of their own above the buttons.
  AddFrame(body, "switches", look::kPanelInner, {540, 220}, {0, 250});
  // The sheet covers y 140 to 360, with the switches 50 above and below its middle; the first
  // button's top edge is at 85.
  panel->bgmBT = AddSwitch(body, "bgmBT", "Prefabs/Sprite/PanelsB/iconMusic", 300);
  panel->soundBT = AddSwitch(body, "soundBT", "Prefabs/Sprite/PanelsB/iconSound", 200);
  return frame.root;
}

}  // namespace ui
