/*
 * Shows the rating prompt and reports the player's answer to analytics. BuildRateUI decides
 * whether to open at all, and from there the prompt ends in one of two ways: Rate for the button,
 * or HideUI for closing it. Each logs its own event, so Rate must not pass through this class's
 * HideUI. The Rated pair reads and changes the mark kept in the preferences.
 */
#include "ui/settings/rate_ui.h"

#include <cmath>
#include <memory>
#include <string>

#include "backend/api/class_config.h"
#include "backend/api/config.h"
#include "game/request/global_request.h"
#include "platform/core/preferences.h"
#include "platform/outside/recording_clients.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_color.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_rate.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(rateUI, RateUI, ui::BuildRateUITemplate)

namespace ui {
namespace {

using platform::Node;
using sdk::ZylString;

void RateEvent(const char* value) {
  sdk::ZylAnalytics::Client().LogEvent("rate", {{"value", value}});
}

// The reward as the prompt names it: the amount, then the currency's name (with a space where
// the language writes one between words).
std::string RewardText() {
  const auto config = backend::Config::GetInstance();
  // The fraction is cut before formatting, so a configured 50.9 reads as 50; without a loaded
  // config the prompt names 0.
  const double diamonds = config != nullptr ? std::trunc(config->voteDiamond) : 0;
  const auto language = sdk::ZylConfig::Language();
  const bool chinese = language == sdk::ZylEnum::LanguageType::Zh_Hans ||
                       language == sdk::ZylEnum::LanguageType::Zh_Hant;
  return std::to_string(static_cast<int64_t>(diamonds)) + (chinese ? "" : " ") +
         ZylString::Translate("ResourceDiamond");
}

}  // namespace

void RateUI::Start() {
  BaseUI::Start();
  if (rateBT != nullptr) {
    rateBT->button->AddListener([this] { Rate(); });
  }
}

void RateUI::BuildRateUI() {
  // Refuses silently, so a caller may ask without testing these conditions first.
  if (sdk::ZylConfig::IsReview() ||
      !sdk::ZylEnum::IsRateSupport(sdk::ZylConfig::Channel(), sdk::ZylConfig::IsTestFlight()) ||
      Rated()) {
    return;
  }
  ShowUI(UIOrderType::UIOrderTop);
  if (titleText != nullptr) {
    titleText->SetText(ZylString::Translate("kRateTitle"));
  }
  if (rateBT != nullptr) {
    rateBT->text->SetText(ZylString::Translate("kRate"));
  }
  if (chatText != nullptr) {
    chatText->SetText(sdk::ZylTranslate::Translate(
        "kRateContent",
        ZylString::RichTextWithColor(RewardText(), sdk::ZylColor::ColorWithRGB(255, 92, 0))));
  }
}

bool RateUI::Rated() {
  return platform::Preferences::Shared().HasKey(kRate);
}

void RateUI::Rated(bool rated) {
  if (rated) {
    platform::Preferences::Shared().SetInt(kRate, 1);
  } else {
    // Deletes the key instead of storing 0, because Rated() tests only whether the key exists.
    platform::Preferences::Shared().DeleteKey(kRate);
  }
}

void RateUI::HideUI() {
  RateEvent("disagree");
  BaseUI::HideUI();
}

void RateUI::Rate() {
  sdk::ZylRate::AskForRate();
  RateEvent("agree");
  // Calls the base version directly: the override in this class would log "disagree" right after
  // the "agree" above.
  BaseUI::HideUI();
  game::GlobalRequest::RequestRateReward();
}

Node* BuildRateUITemplate(Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "RateUI", {620, 600}, {0, 0});
  auto* panel = AttachPanel<RateUI>(frame);
  // Around the centre of the 600-high panel the stars fill y 75 to 225, the text -110 to 50 and
  // the button -245 to -155, so nothing overlaps.
  AddImage(frame.content, "stars", "Prefabs/Sprite/PanelsB/rateStars", {420, 150}, {0, 150});
  panel->chatText = AddText(frame.content, "chatText", look::kBodySize, {520, 160}, {0, -30});
  FitToBox(panel->chatText, 20);
  panel->rateBT = AddTextBT(frame.content, "rateBT", look::kButtonGreen, 280, 90);
  panel->rateBT->node()->SetAnchoredPosition({0, -200});
  return frame.root;
}

}  // namespace ui
