/*
 * Fills one row of the mission list from a mission's data and acts on the row's button.
 * BuildMissionUI stores the claim and the data, then writes title, bar, button and reward icons
 * from them. A tap reaches TryCompleteMission, which reads the stored data again and either runs
 * the claim or opens the place where the mission is done. A row can be built again for another
 * mission, so a build also sets back what an earlier one may have left, such as the tint and
 * surplus icons.
 */
#include "ui/mission/mission_ui.h"

#include <string>
#include <utility>

#include "backend/api/number_cast.h"
#include "game/mission/mission_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_color.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/home/main_ui.h"
#include "ui/mission/missions_ui.h"
#include "ui/shop/shops_ui.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {
namespace {

using game::MissionData;
using platform::Node;
using platform::Vec2;

const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kGoGrey = platform::Color::Rgba8(210, 210, 210);

// The row's reward icons are the shared item view at this scale.
constexpr float kItemScale = 0.62f;

// A key the enum lacks falls back to its digits, so an unlisted 250 becomes "250"; protobuf's own
// name function would give an empty string and leave nothing to translate or log.
std::string KeyName(int32_t key) {
  return protocol::MissionKeyType_IsValid(key) ? protocol::MissionKeyType_Name(key)
                                               : std::to_string(key);
}

const char* StateName(game::MissionState state) {
  switch (state) {
    case game::MsIncomplete:
      return "MsIncomplete";
    case game::MsCompleted:
      return "MsCompleted";
    case game::MsReceived:
      return "MsReceived";
  }
  return "MissionState?";
}

// Sets label, tap state, picture and tint together, since a reused row must lose what its last
// state left: white takes off the grey of a go-to. A missing text or button part is skipped.
void SetButton(TextBT* bt, const char* label, bool interactable, bool alternate,
               platform::Color colour) {
  if (bt->text != nullptr) {
    bt->text->SetText(sdk::ZylString::Translate(label));
  }
  if (bt->button == nullptr) {
    return;
  }
  bt->button->SetInteractable(interactable);
  bt->button->ChangeImage(alternate);
  if (platform::Image* image = bt->button->targetImage()) {
    image->SetColor(colour);
  }
}

// Acts as a tap on one of the home screen's entry buttons.
void ClickHomeButton(TextBT* MainUI::*which) {
  MainUI* home = GlobalUI::mainUI();
  // Without a home screen the lookup gives null, so that case and a missing button share the one
  // error below.
  TextBT* bt = home != nullptr ? home->*which : nullptr;
  if (bt == nullptr || bt->button == nullptr) {
    platform::EngineLog::Error("主界面按钮不存在");
    return;
  }
  bt->button->Click();
}

}  // namespace

void MissionUI::BuildMissionUI(MissionData* data, game::MissionType rowType,
                               std::function<void()> claim) {
  callBack = std::move(claim);
  missionData = data;
  type = rowType;
  // A row from the registered template already has its button and listener, so this runs only for
  // a view without one. After a failed instantiation button stays null and the next build tries
  // again.
  if (button == nullptr) {
    Node* view = platform::UiTemplates::Instantiate(GlobalUI::textBTTemplate(), node());
    button = view != nullptr ? view->GetComponent<TextBT>() : nullptr;
    if (button != nullptr) {
      view->SetName("button");
      view->SetAnchors({1, 0.5f}, {1, 0.5f});
      view->SetAnchoredPosition({-100, 0});
      button->button->AddListener([this] { TryCompleteMission(); });
    }
  }
  if (data == nullptr) {
    return;
  }
  if (title != nullptr) {
    title->SetText(MissionTitle());
  }
  if (progressUI != nullptr) {
    // Three of four gives 0.75 and the text 3/4. A target of zero or less shows a full bar instead
    // of dividing by it. Nothing here caps the ratio: 5 of 4 passes 1.25 on.
    progressUI->SetProgress(data->target > 0 ? static_cast<float>(data->currentProgress) /
                                                   static_cast<float>(data->target)
                                             : 1.0f);
    progressUI->SetText(std::to_string(data->currentProgress) + "/" + std::to_string(data->target));
  }
  if (button != nullptr) {
    switch (data->state) {
      case game::MsReceived:
        SetButton(button, "kReceived", false, true, kWhite);
        break;
      case game::MsCompleted:
        SetButton(button, "kReceive", true, false, kWhite);
        break;
      case game::MsIncomplete:
        if (data->mission.canGo) {
          SetButton(button, "kGoTo", true, false, kGoGrey);
        } else {
          SetButton(button, "kIncomplete", false, true, kWhite);
        }
        break;
      default:
        platform::EngineLog::Error(std::string("新类型：") + StateName(data->state));
        break;
    }
  }
  const auto& rewards = data->stage.missionRewards;
  for (size_t j = 0; j < rewards.size(); ++j) {
    // Earlier passes have filled the list up to j, so one new view is enough. With two items and
    // three rewards, only j = 2 makes one.
    if (items.size() < j + 1) {
      Node* view = platform::UiTemplates::Instantiate(GlobalUI::itemUITemplate(), itemParent);
      ItemUI* item = view != nullptr ? view->GetComponent<ItemUI>() : nullptr;
      if (item == nullptr) {
        platform::EngineLog::Error("任务奖励模板无效");
        // Leaving early skips the hiding loop below, but items is then shorter than rewards and
        // has nothing to hide.
        return;
      }
      items.push_back(item);
    }
    ItemUI* item = items[j];
    item->node()->SetActive(true);
    item->BuildItemUI(static_cast<protocol::GlobalItemType>(backend::TruncToInt32(rewards[j].type)),
                      backend::TruncToInt32(rewards[j].subtype),
                      backend::TruncToInt32(rewards[j].num));
    item->SetGray(data->state == game::MsReceived);
  }
  // If three views exist and this stage has one reward, views 1 and 2 are hidden and kept for a
  // later build.
  for (size_t k = rewards.size(); k < items.size(); ++k) {
    items[k]->node()->SetActive(false);
  }
}

// Puts the row into the title alone, leaving bar, button and icons as they are. A completed
// mission ends in the green claim label; any other state, received too, ends in the count, such as
// (2/5).
void MissionUI::BuildMissionUINewPlayer(MissionData* data, std::function<void()> claim) {
  callBack = std::move(claim);
  missionData = data;
  type = game::MissionNewPlayer;
  if (data == nullptr || title == nullptr) {
    return;
  }
  std::string text = sdk::ZylString::Translate("MissionNewPlayer") + "\n" + MissionTitle();
  if (data->state == game::MsCompleted) {
    text += sdk::ZylString::RichTextWithColor("(" + sdk::ZylString::Translate("kReceive") + ")",
                                              sdk::ZylColor::ColorWithRGB(0, 255, 0));
  } else {
    text += "(" + std::to_string(data->currentProgress) + "/" + std::to_string(data->target) + ")";
  }
  title->SetText(text);
}

std::string MissionUI::MissionTitle() const {
  if (missionData == nullptr) {
    return {};
  }
  return sdk::ZylTranslate::Translate(KeyName(missionData->keyType), missionData->target);
}

void MissionUI::TryCompleteMission() {
  if (missionData == nullptr) {
    return;
  }
  if (missionData->state != game::MsIncomplete) {
    if (callBack) {
      // BuildMissionUI assigns callBack anew, which would destroy the function while it runs; the
      // copy outlives that.
      auto claim = callBack;  // the claim may build this row again
      claim();
    }
    return;
  }
  switch (missionData->keyType) {
    case game::MissionKeyBuyDiamond:
    case game::MissionKeyBuyEnergy:
    case game::MissionKeyBuyGold:
      if (ShopsUI* shop = GlobalUI::shopsUI()) {
        shop->BuildShopsUI();
      }
      break;
    case game::MissionKeySow:
      ClickHomeButton(&MainUI::puzzleBT);
      if (MissionsUI* panel = GlobalUI::missionsUI()) {
        panel->HideUI();
      }
      break;
    case game::MissionKeyFastTime:
      ClickHomeButton(&MainUI::fastBT);
      if (MissionsUI* panel = GlobalUI::missionsUI()) {
        panel->HideUI();
      }
      break;
    default:
      platform::EngineLog::Error("新类型：" + KeyName(missionData->keyType));
      break;
  }
}

void RegisterMissionUITemplate() {
  RegisterButtonTemplates();
  RegisterItemTemplate();
  EnsureTemplate(kMissionUITemplate, [](Node* parent) {
    platform::Image* bg = panel_look::AddPanelFrame(parent, "MissionUI", panel_look::kRow,
                                                    {kMissionRowWidth, kMissionRowHeight});
    Node* root = bg->node();
    auto* row = root->AddComponent<MissionUI>();
    // The title over the whole row; under it the bar, and the rewards beside the bar, each the
    // shared item view made smaller.
    row->title = AddText(root, "title", look::kBodySize - 2, {430, 48}, {-95, 40}, look::kInk,
                         platform::Text::Align::MiddleLeft);
    FitToBox(row->title, 16);
    row->progressUI = AddProgressUI(root, "progressUI", 250, 32);
    row->progressUI->node()->SetAnchoredPosition({-185, -28});
    // The width is divided by the scale that shrinks the node: 180 / 0.62 is about 290 units,
    // shown as 180. Two cells need 120 + 16 + 120 = 256 and fit; a third would need 392.
    Node* items = AddNode(root, "itemParent", {180 / kItemScale, 120}, {45, -25});
    items->SetScale(kItemScale);
    auto* grid = items->AddComponent<platform::GridLayout>();
    grid->cellSize = {120, 120};
    grid->spacing = {16, 0};
    grid->constraint = platform::GridLayout::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    row->itemParent = items;
    row->button = AddTextBT(root, "button", look::kButtonGreen, 180, 84);
    row->button->node()->SetAnchors({1, 0.5f}, {1, 0.5f});
    row->button->node()->SetAnchoredPosition({-100, 0});
    FitToBox(row->button->text, 16);
    row->button->button->AddListener([row] { row->TryCompleteMission(); });
    return root;
  });
}

}  // namespace ui
