/*
 * Fills one shop card from a store item and hands a press to the callback given with it.
 * BuildShopCell can run again on the same cell for another item, replacing the callback that both
 * payment buttons read when pressed. Gold offers are stated as a length of time, so their amount
 * comes from GoldWithTime, which adds up TreeGold over the fruit types; other resources show the
 * item's number as it stands. RegisterShopCellTemplate supplies the node tree whose pointers the
 * cell uses.
 */
#include "ui/shop/shop_cell.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// Levels count from 1: with three rows, 1 to 3 pass. The lower test is needed for level 0, which
// would pass the size comparison.
bool HasLevelRow(const backend::ClassConfig& config, int32_t fruitType, int32_t level) {
  auto it = config.fruitConfigMap.find(fruitType);
  return it != config.fruitConfigMap.end() && level >= 1 &&
         static_cast<size_t>(level) <= it->second.fruitConfigList.size();
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  // Tested by subtraction before adding, since signed overflow is undefined: for a = max - 5 and b
  // = 10, a exceeds max - 10 and the result is max.
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) {
    return std::numeric_limits<int64_t>::max();
  }
  return a + b;
}

// What the fruit type's tree earns in s seconds: its price times the whole ripening periods.
int64_t TreeGold(const backend::ClassConfig& config, int32_t type, int64_t s) {
  const protocol::PlantingTree* tree = game::GlobalData::PlantTreeWithType(type);
  if (tree == nullptr || tree->level() <= 0 || !HasLevelRow(config, type, tree->level())) {
    return 0;
  }
  const int32_t level = tree->level();
  const double ripening = game::GlobalData::MatureTimeWithType(type, level, false);
  // As the rules count: the periods in single precision.
  const float periods = std::floor(static_cast<float>(s) / static_cast<float>(ripening));
  // Written as a negation so that NaN from 0 / 0 is caught as well; a ripening of 0 with positive
  // seconds gives infinity, which isfinite rejects.
  if (!(periods > 0) || !std::isfinite(periods)) {
    return 0;
  }
  const int64_t price = game::GlobalData::FruitPriceWithType(type, level, false);
  const int64_t count = backend::TruncToInt64(static_cast<double>(periods));
  // Dividing the limit avoids the overflow that multiplying first could cause; price > 0 also
  // keeps the division from a zero divisor.
  if (price > 0 && count > std::numeric_limits<int64_t>::max() / price) {
    return std::numeric_limits<int64_t>::max();
  }
  return price * count;
}

}  // namespace

int64_t ShopCell::GoldWithTime(int64_t s) {
  const auto config = backend::Config::GetInstance();
  if (!config) {
    return 0;
  }
  int64_t sum = 0;
  const int32_t commonMax = backend::TruncToInt32(config->fruitTypeCommonMax);
  for (int32_t type = 1; type <= commonMax; ++type) {
    sum = SaturatingAdd(sum, TreeGold(*config, type, s));
  }
  const int32_t specialMax = backend::TruncToInt32(config->fruitTypeSpecialMax);
  // The start is exclusive, hence the + 1: a start of 100 and a maximum of 103 give types 101, 102
  // and 103.
  for (int32_t type = backend::TruncToInt32(config->fruitTypeSpecialStart) + 1; type <= specialMax;
       ++type) {
    sum = SaturatingAdd(sum, TreeGold(*config, type, s));
  }
  // The configured minimum is a floor: trees earning 300 against a minimum of 500 give 500, as
  // does having no tree that counts.
  if (config->storeMinGold > static_cast<double>(sum)) {
    return backend::TruncToInt64(config->storeMinGold);
  }
  return sum;
}

void ShopCell::Start() {
  if (costBT != nullptr && costBT->button != nullptr) {
    // Reads callBack_ when pressed, so one listener serves whatever item the cell was built with
    // last.
    costBT->button->AddListener([this] {
      if (callBack_) {
        auto buy = callBack_;  // the purchase may build this cell again
        buy();
      }
    });
  }
}

void ShopCell::BuildShopCell(const protocol::StoreItem& st, std::function<void()> callBack) {
  callBack_ = std::move(callBack);
  // A limit of 0 or less means no limit and shows ∞; a limit of 5 with 2 bought shows 3/5.
  const bool available = st.bought_times() < st.limit() || st.limit() <= 0;
  if (limitText != nullptr) {
    limitText->SetText(st.limit() <= 0 ? "∞"
                                       : std::to_string(st.limit() - st.bought_times()) + "/" +
                                             std::to_string(st.limit()));
  }
  if (st.type() == protocol::GlobalItemResource) {
    if (titleText != nullptr) {
      titleText->SetText(sdk::ZylString::Translate(ResourceTypeName(st.subtype())));
    }
    const int64_t amount =
        st.subtype() == protocol::ResourceGold ? GoldWithTime(st.num()) : st.num();
    if (itemUI != nullptr) {
      itemUI->BuildItemUI(static_cast<protocol::ResourceType>(st.subtype()), amount, true);
    }
  } else {
    platform::EngineLog::Error("未处理类型:" + (protocol::GlobalItemType_IsValid(st.type())
                                                    ? protocol::GlobalItemType_Name(st.type())
                                                    : std::to_string(st.type())));
  }
  const bool paidByReward =
      st.currency() == protocol::CurrencyAdsStone || st.currency() == protocol::CurrencyNone;
  if (adBT != nullptr) {
    adBT->node()->SetActive(paidByReward);
  }
  if (costBT != nullptr) {
    costBT->node()->SetActive(!paidByReward);
  }
  if (paidByReward && adBT != nullptr) {
    adBT->isAdAble = available;
    adBT->BuildAD("shop_resource" + std::to_string(st.subtype()), [this] {
      if (callBack_) {
        auto buy = callBack_;
        buy();
      }
    });
    if (adBT->text != nullptr) {
      adBT->text->SetText(sdk::ZylString::Translate("kFree"));
    }
  } else if (costBT != nullptr) {
    // Gold and diamond currencies share their numbers with the resources they are paid in.
    costBT->BuildTextCostBT(static_cast<protocol::ResourceType>(st.currency()), st.price());
    if (costBT->text != nullptr) {
      costBT->text->SetText(sdk::ZylString::Translate("kBuy"));
    }
    if (costBT->button != nullptr) {
      costBT->button->ChangeImage(!available);
    }
  }
}

void RegisterShopCellTemplate() {
  RegisterButtonTemplates();
  RegisterItemTemplate();
  EnsureTemplate(kShopCellTemplate, [](Node* parent) {
    platform::Image* card =
        panel_look::AddPanelFrame(parent, "ShopCell", panel_look::kCard, kShopCellSize);
    Node* root = card->node();
    auto* cell = root->AddComponent<ShopCell>();
    cell->titleText = AddText(root, "titleText", look::kBodySize, {186, 54}, {0, 119});
    FitToBox(cell->titleText, 18);
    cell->itemUI = AddItemUI(root, "itemUI");
    cell->itemUI->node()->SetAnchoredPosition({0, 36});
    platform::Image* pill =
        panel_look::AddPanelFrame(root, "limit", panel_look::kPill, {110, 40}, {0, -44});
    cell->limitText = AddText(pill->node(), "limitText", look::kSmallSize, {100, 36});
    cell->adBT = AddTextAdBT(root, "adBT", 186, 72);
    cell->adBT->node()->SetAnchoredPosition({0, -108});
    FitToBox(cell->adBT->text, 16);
    cell->costBT = AddTextCostBT(root, "costBT", 186, 72);
    // The same place as the ad button: BuildShopCell activates one of the two and hides the other.
    cell->costBT->node()->SetAnchoredPosition({0, -108});
    FitToBox(cell->costBT->text, 16);
    return root;
  });
}

}  // namespace ui
