/*
 * Turns reward entries into a popup with a centred grid of item views. AnyItemList merges entries
 * of one kind and drops those without a gain; BuildRewardUI then makes or reuses a view for each
 * entry, hides the spare ones and places the rest. The overload taking a vector shows its entries
 * as given, so merging happens only through AnyItemList or the Items overload. Update does nothing
 * but turn the rays.
 */
#include "ui/framework/reward_ui.h"

#include <algorithm>

#include "game/resources/global_audio.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(rewardUI, RewardUI, ui::BuildRewardUITemplate)

namespace ui {
namespace {

using protocol::AnyItem;

// The change an entry brings, for the kinds the popup shows.
int64_t Change(const AnyItem& item) {
  switch (item.any_item_case()) {
    case AnyItem::kGold:
      return item.gold().gold_delta();
    case AnyItem::kDiamond:
      return item.diamond().diamond_delta();
    case AnyItem::kEnergy:
      return item.energy().energy_delta();
    case AnyItem::kAds:
      return item.ads().ads_delta();
    // Other kinds count as no change, which makes AnyItemList leave them out.
    default:
      return 0;
  }
}

// Adds delta to the entry's change, kept within the field's 32 bits.
void AddChange(AnyItem& item, int64_t delta) {
  // The addition is done in 64 bits and clamped afterwards, so 2147483647 + 5 stays 2147483647
  // instead of overflowing.
  auto sum = [delta](int32_t change) {
    return static_cast<int32_t>(std::clamp<int64_t>(change + delta, INT32_MIN, INT32_MAX));
  };
  switch (item.any_item_case()) {
    case AnyItem::kGold:
      item.mutable_gold()->set_gold_delta(sum(item.gold().gold_delta()));
      break;
    case AnyItem::kDiamond:
      item.mutable_diamond()->set_diamond_delta(sum(item.diamond().diamond_delta()));
      break;
    case AnyItem::kEnergy:
      item.mutable_energy()->set_energy_delta(sum(item.energy().energy_delta()));
      break;
    case AnyItem::kAds:
      item.mutable_ads()->set_ads_delta(sum(item.ads().ads_delta()));
      break;
    default:
      break;
  }
}

constexpr float kLightTurn = 20;  // degrees per second, clockwise

// The item view has no picture for reward-button uses; the popup shows them with the reward
// button's own icon, so their slot never keeps what it showed before.
void ShowAds(ItemUI* item, int32_t count) {
  if (item->iconImage != nullptr) {
    item->iconImage->SetSprite(SpriteAt(look::kAd));
  }
  if (item->bgImage != nullptr) {
    item->bgImage->SetSprite(nullptr);
    item->bgImage->SetColor(platform::Color::Rgba8(255, 204, 128));
  }
  if (item->countText != nullptr) {
    item->countText->SetText(std::to_string(count));
  }
}

}  // namespace

// Adds to list, which may already hold entries from an earlier call, and returns that same list.
// The first entry of a kind is copied whole, and later ones add only their change to it. Gold 5,
// diamond 2, gold 7 become gold 12, diamond 2, in the order the kinds first appeared.
std::vector<AnyItem>& RewardUI::AnyItemList(const Items& rewards, std::vector<AnyItem>& list) {
  for (const AnyItem& item : rewards) {
    const auto kind = item.any_item_case();
    // Only trees and unset entries are logged; other kinds the popup does not show are dropped
    // silently by the test on change.
    if (kind == AnyItem::kTree || kind == AnyItem::ANY_ITEM_NOT_SET) {
      platform::EngineLog::Error(std::string("未处理的类型：") +
                                 (kind == AnyItem::kTree ? "Tree" : "None"));
      continue;
    }
    const int64_t change = Change(item);
    // Losses are dropped before merging and do not reduce a gain: gold 10 and gold -3 give gold
    // 10.
    if (change < 1) {
      continue;
    }
    auto same = std::find_if(list.begin(), list.end(),
                             [kind](const AnyItem& held) { return held.any_item_case() == kind; });
    if (same != list.end()) {
      AddChange(*same, change);
    } else {
      list.push_back(item);
    }
  }
  return list;
}

std::vector<AnyItem> RewardUI::AnyItemList(const Items& rewards) {
  std::vector<AnyItem> list;
  AnyItemList(rewards, list);
  return list;
}

void RewardUI::BuildRewardUI(const Items& rewards) {
  BuildRewardUI(AnyItemList(rewards));
}

void RewardUI::BuildRewardUI(const std::vector<AnyItem>& rewards) {
  game::GlobalAudio::PlaySound(game::AudioType::AudioSoundReward, 0.5f);
  ShowUI(UIOrderType::UIOrderOverResrouce);
  if (closeText != nullptr) {
    closeText->SetText(sdk::ZylString::Translate("kCloseAnimation"));
  }
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("kGotReward"));
  }
  for (size_t j = 0; j < rewards.size(); ++j) {
    // Views stay in itemList between calls and are added only when it is too short: after a popup
    // with 6 entries, one with 3 reuses the first three views and the loop below hides the others.
    if (itemList.size() < j + 1) {
      platform::Node* view = platform::UiTemplates::Instantiate(itemTemplate, itemParent);
      ItemUI* item = view != nullptr ? view->GetComponent<ItemUI>() : nullptr;
      // Leaves before the push, so no null view gets into itemList, whose entries are used below
      // without a check.
      if (item == nullptr) {
        platform::EngineLog::Error("奖励物品模板无效");
        return;
      }
      itemList.push_back(item);
    }
    itemList[j]->node()->SetActive(true);
    if (rewards[j].any_item_case() == AnyItem::kAds) {
      ShowAds(itemList[j], rewards[j].ads().ads_delta());
    } else {
      itemList[j]->BuildItemUI(rewards[j]);
    }
  }
  for (size_t k = rewards.size(); k < itemList.size(); ++k) {
    itemList[k]->node()->SetActive(false);
  }
  // Rows of four, each row centred.
  constexpr size_t kPerRow = 4;
  constexpr float kStep = 140;
  // Rounds up: 5 entries give (5 + 3) / 4 = 2 rows, and none give 0.
  const size_t rows = (rewards.size() + kPerRow - 1) / kPerRow;
  for (size_t j = 0; j < rewards.size(); ++j) {
    const size_t row = j / kPerRow;
    // Rows before the last are full and the last takes what is left. With 6 entries the first row
    // has x from -210 to 210 at y = 70, and the second has 6 - 4 = 2 views at x = -70 and 70, y =
    // -70.
    const size_t inRow = row + 1 < rows ? kPerRow : rewards.size() - row * kPerRow;
    const float x = (static_cast<float>(j % kPerRow) - (static_cast<float>(inRow) - 1) / 2) * kStep;
    const float y = ((static_cast<float>(rows) - 1) / 2 - static_cast<float>(row)) * kStep;
    itemList[j]->node()->SetAnchoredPosition({x, y});
  }
}

void RewardUI::Update(const platform::FrameTime& time) {
  if (light != nullptr) {
    platform::Node* rays = light->node();
    // Scaled by the frame time, so a full turn takes 360 / 20 = 18 s at any frame rate.
    rays->SetRotation(rays->rotation() - kLightTurn * static_cast<float>(time.deltaTime));
  }
}

platform::Node* BuildRewardUITemplate(platform::Node* parent) {
  // Registered here so that the template exists before BuildRewardUI instantiates it through
  // itemTemplate.
  RegisterItemTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "RewardUI", {620, 400}, {0, 40});
  auto* panel = AttachPanel<RewardUI>(frame);
  // A tap anywhere, the body included, reaches the backdrop and closes the popup.
  frame.content->GetComponent<platform::Image>()->SetRaycastTarget(false);
  // The rays turn behind the body.
  panel->light = AddImage(frame.root, "light", look::kRays, {720, 720}, {0, 40});
  // The frame has already added the backdrop at index 0 and the body at 1; moving the rays to 1
  // pushes the body up and keeps the backdrop at the back.
  panel->light->node()->SetSiblingIndex(1);
  panel->itemTemplate = kItemUITemplate;
  panel->itemParent = AddNode(frame.content, "itemParent", {580, 280}, {0, -20});
  panel->closeText =
      AddText(frame.root, "closeText", look::kBodySize, {600, 60}, {0, -240}, look::kLight);
  FitToBox(panel->closeText, 18);
  return frame.root;
}

}  // namespace ui
