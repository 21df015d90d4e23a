/*
 * Draws one upgrade row and sends its purchase. BuildUpgradeListCell reads the configuration row,
 * the player's level and the price and star formulas, then sets every part of the view, so it can
 * be called again at any time to refresh the row. Start wires the button once; a successful
 * purchase plays a sound and runs the same build again. The template function at the end creates
 * the views and fills the pointers that the build dereferences without checks, so a cell has to
 * come from that template.
 */
#include "ui/tree/upgrade_list_cell.h"

#include <cmath>
#include <string>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "game/request/global_request.h"
#include "game/resources/global_audio.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;

// "+" and the effect, a percentage except for the energy and step upgrades.
std::string ValueForm(int32_t itemType, int64_t value) {
  const bool plain =
      itemType == protocol::UpgradableItemEnergy || itemType == protocol::UpgradableItemStep;
  return "+" + std::to_string(value) + (plain ? "" : "%");
}

// The enum's name doubles as the translation key for the title. An unknown value falls back to its
// digits, which keeps the key from being empty.
std::string TypeName(int32_t itemType) {
  return protocol::UpgradableItemType_IsValid(itemType)
             ? protocol::UpgradableItemType_Name(itemType)
             : std::to_string(itemType);
}

}  // namespace

int64_t UpgradeListCell::UpgradePrice(int32_t level, double n) {
  // The level is raised by one first, so level 0 still gives a factor of 1 rather than 0.
  const float power = std::pow(static_cast<float>(level + 1), 4.0f);
  int64_t price = backend::TruncToInt64(std::trunc(n)) * backend::TruncToInt64(power);
  // A price of zero or below counts as having no digits and skips the rounding.
  const int digits = price > 0 ? static_cast<int>(std::to_string(price).size()) : 0;
  if (digits >= 4) {
    int64_t scale = 1;
    for (int k = 0; k < digits - 3; ++k) {
      scale *= 10;
    }
    // Integer division drops the low digits. With level 2 and n 1234.7 the price is 1234 * 81 =
    // 99954; five digits make the scale 100, and the result is 99900.
    price = price / scale * scale;
  }
  return price;
}

void UpgradeListCell::Start() {
  upgradeBT->button->AddListener([this] {
    // A second tap while the purchase waits would buy the level twice.
    if (buying_) {
      return;
    }
    buying_ = true;
    // The type is copied because the cell may show another upgrade by the time the reply comes.
    const int32_t type = it;
    game::GlobalRequest::RequestUpgradeEffect(
        type, WhileAlive(node(), [this, type](bool ok, const protocol::UpgradeItemResp&) {
          // Cleared before the result is looked at, so a refused purchase can be tried again.
          buying_ = false;
          if (!ok) {
            return;
          }
          game::GlobalAudio::PlaySound(game::AudioType::AudioSoundReward, 0.5f);
          BuildUpgradeListCell(type);
        }));
  });
}

void UpgradeListCell::BuildUpgradeListCell(int32_t itemType) {
  it = itemType;
  const auto config = backend::Config::GetInstance();
  const auto funcs = backend::Config::GetFuncs();
  // Upgrade types count from 1 while the configuration list counts from 0, so type 1 reads entry
  // 0. A type outside the list is logged and the view keeps its earlier contents.
  if (!config || !funcs || itemType < 1 ||
      static_cast<size_t>(itemType) > config->upgradableItemMap.size()) {
    platform::EngineLog::Error("升级配置不存在：" + std::to_string(itemType));
    return;
  }
  const backend::ClassupgradableItemMap& row =
      config->upgradableItemMap[static_cast<size_t>(itemType) - 1];
  const int32_t level = GlobalData::EffectLevelWithType(itemType);
  const int64_t increment = backend::TruncToInt64(row.increment);
  iconImage->SetSprite(SpriteAt(panel_look::UpgradeIcon(itemType)));
  titleText->SetText(sdk::ZylString::Translate(TypeName(itemType)));
  // The effect is the level times the increment: level 3 with an increment of 5 reads "+15%", and
  // the green part added further down reads "+5%" for the next level.
  std::string value = ValueForm(itemType, level * increment);
  levelText->SetText(std::to_string(level) + "/" + sdk::ZylTranslate::ToText(row.maxLevel));
  // At the highest level there is nothing left to buy, so both the button and its cover are hidden
  // and the formulas are not asked.
  if (level >= row.maxLevel) {
    valueText->SetText(value);
    upgradeBT->node()->SetActive(false);
    lockObj->SetActive(false);
    return;
  }
  value += " " + sdk::ZylString::RichTextWithColor(ValueForm(itemType, increment),
                                                   panel_look::Rgb(90, 200, 90));
  valueText->SetText(value);
  // Needed on a rebuild, since an earlier build at the highest level may have hidden the button.
  upgradeBT->node()->SetActive(true);
  upgradeBT->text->SetText(sdk::ZylString::Translate("kCellUpgrade"));
  int64_t price = 0;
  int32_t stars = 0;
  // The formulas can throw. Whatever was not yet assigned then stays 0, and the row is still drawn
  // instead of the exception leaving the panel half built.
  try {
    price = backend::TruncToInt64(funcs->getUpgradeItemCost(itemType, level));
    stars = backend::TruncToInt32(funcs->getUpgradeItemNeedStar(itemType, level));
  } catch (const std::exception& e) {
    platform::EngineLog::Error(std::string("升级公式失败：") + e.what());
  }
  upgradeBT->BuildTextCostBT(
      static_cast<protocol::ResourceType>(backend::TruncToInt32(row.currency)), price);
  // The cover sits over the button; the button itself stays usable and the rules refuse.
  if (GlobalData::StarNow() < stars) {
    lockObj->SetActive(true);
    starText->SetText(std::to_string(stars));
    unlockText->SetText(sdk::ZylTranslate::Translate("kUnlock", ""));
  } else {
    lockObj->SetActive(false);
  }
}

void RegisterUpgradeListCellTemplate() {
  RegisterButtonTemplates();
  EnsureTemplate(kUpgradeListCellTemplate, [](Node* parent) {
    platform::Image* bg = panel_look::AddPanelFrame(parent, "UpgradeListCell", panel_look::kRow,
                                                    kUpgradeListCellSize);
    Node* root = bg->node();
    auto* cell = root->AddComponent<UpgradeListCell>();
    cell->iconImage = AddImage(root, "iconImage", "", {96, 96}, {-262, 0});
    cell->titleText = AddText(root, "titleText", look::kBodySize, {270, 50}, {-75, 32}, look::kInk,
                              platform::Text::Align::MiddleLeft);
    FitToBox(cell->titleText, 16);
    cell->valueText = AddText(root, "valueText", look::kBodySize - 2, {180, 46}, {-120, -28},
                              look::kInk, platform::Text::Align::MiddleLeft);
    FitToBox(cell->valueText, 16);
    cell->levelText = AddText(root, "levelText", look::kSmallSize, {90, 40}, {20, -28}, look::kInk,
                              platform::Text::Align::MiddleRight);
    // The button and the lock cover share the position {190, 0}. The cover is 12 wider and 18
    // taller than the button, so a change to the button's size or place has to be made to the
    // cover too.
    cell->upgradeBT = AddTextCostBT(root, "upgradeBT", 250, 86);
    cell->upgradeBT->node()->SetAnchoredPosition({190, 0});
    FitToBox(cell->upgradeBT->text, 14);
    FitToBox(cell->upgradeBT->countText, 14);
    // The lock cover over the button: "unlocks at" above the star total it waits for.
    platform::Image* cover =
        panel_look::AddPanelFrame(root, "lockObj", panel_look::kLockCover, {262, 104}, {190, 0});
    cover->SetRaycastTarget(true);
    cell->lockObj = cover->node();
    AddImage(cell->lockObj, "lock", look::kLock, {40, 40}, {-100, 22});
    cell->unlockText = AddText(cell->lockObj, "unlockText", look::kSmallSize - 2, {180, 40},
                               {16, 22}, look::kLight);
    FitToBox(cell->unlockText, 12);
    AddImage(cell->lockObj, "star", look::kStar, {38, 38}, {-26, -22});
    cell->starText = AddText(cell->lockObj, "starText", look::kBodySize - 2, {80, 40}, {28, -22},
                             look::kLight, platform::Text::Align::MiddleLeft);
    return root;
  });
}

}  // namespace ui
