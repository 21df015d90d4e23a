/*
 * Fills a scrolling list with the common store's offers and keeps a countdown to the store's
 * refresh above it. Opening hides the list; UpdateWithRefrashTime, run at the end of the opening
 * and again when store data arrives, shows it once the refresh time is positive. The list then
 * asks back through the delegate methods, which read the offers from the player state each time,
 * so the panel keeps no list of its own. A purchase goes by the offer's position and rebuilds that
 * one cell.
 */
#include "ui/shop/shops_ui.h"

#include <string>

#include "backend/api/server_time.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/framework/reward_ui.h"
#include "ui/shop/shop_cell.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"

FARM_GLOBAL_UI_PANEL(shopsUI, ShopsUI, ui::BuildShopsUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// The common store's refresh time in seconds: 0 until known or after a failure, -1 in flight.
int64_t RefreshTime() {
  const auto& times = game::GlobalData::storeRefreshTime();
  auto it = times.find(protocol::StoreCommon);
  return it == times.end() ? 0 : it->second;
}

// Points into the player state, so callers fetch it anew instead of keeping it across a request.
// Null when the state has no common store.
const google::protobuf::RepeatedPtrField<protocol::StoreItem>* Offers() {
  const auto& stores = game::GlobalData::userData().stores();
  auto it = stores.find(protocol::StoreCommon);
  return it == stores.end() ? nullptr : &it->second.items();
}

}  // namespace

void ShopsUI::BuildShopsUI() {
  // UpdateWithRefrashTime returns at once on an inactive node, so the panel is shown before that
  // call.
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("UIShop"));
  }
  duration = 0;
  if (tableview != nullptr) {
    tableview->node()->SetActive(false);
  }
  UpdateWithRefrashTime(protocol::StoreCommon);
}

void ShopsUI::UpdateWithRefrashTime(int type) {
  if (!node()->activeInHierarchy()) {
    return;
  }
  BaseUI::UpdateWithRefrashTime(type);
  // Both 0 and -1 count as unknown, so neither a failed nor a pending request gets as far as
  // Reload.
  const bool known = RefreshTime() > 0;
  if (!ShowOnceRefreshKnown(known, kRefreshLabel)) {
    return;
  }
  Reload(true);
  UpdateRefreshText();
}

void ShopsUI::Reload(bool reset) {
  if (tableview == nullptr) {
    return;
  }
  tableview->initWithDelegate(this);
  tableview->ReloadData(reset);
  tableview->node()->SetActive(true);
}

void ShopsUI::UpdateRefreshText() {
  if (refreshText == nullptr) {
    return;
  }
  // Server time is divided down to seconds to match the refresh time: a refresh at 5000 with the
  // server at 4940000 leaves 60.
  const int64_t left = RefreshTime() - backend::ServerTime::GetServerTime() / 1000;
  refreshText->SetText(sdk::ZylTranslate::Translate(
      "kRefreshTime", sdk::ZylMath::TimestampToStringNumberS(static_cast<int32_t>(left))));
}

// The item is ignored: the cell is rebuilt from what the player state holds at that position,
// which is how a new count gets in.
void ShopsUI::UpdateItem(const protocol::StoreItem& /*item*/, int index) {
  if (tableview == nullptr) {
    return;
  }
  if (Node* cell = tableview->CellWithIndex(index)) {
    BuildTableViewCell(cell, index);
  }
}

void ShopsUI::Update(const platform::FrameTime& time) {
  duration += static_cast<float>(time.deltaTime);
  if (duration > 1) {
    // Taking off one second instead of zeroing carries the excess over: at 1.02 the text is
    // written and 0.02 counts towards the next second.
    duration -= 1;
    UpdateRefreshText();
  }
}

int ShopsUI::NumberOfCellsInTableView() {
  const auto* offers = Offers();
  return offers == nullptr ? 0 : offers->size();
}

Vec2 ShopsUI::CellSize() {
  return kShopCellSize;
}

void ShopsUI::BuildTableViewCell(Node* cell, int index) {
  const auto* offers = Offers();
  ShopCell* view = cell != nullptr ? cell->GetComponent<ShopCell>() : nullptr;
  if (offers == nullptr || view == nullptr || index < 0 || index >= offers->size()) {
    return;
  }
  // Named by its place, so that scripts and tree dumps can tell the offers apart.
  cell->SetName("ShopCell" + std::to_string(index));
  // The button carries the position, not the offer, so Buy checks the range again and reads the
  // offer that stands there at the tap.
  view->BuildShopCell(offers->Get(index), [this, index] { Buy(index); });
}

void ShopsUI::Buy(int index) {
  const auto* offers = Offers();
  if (offers == nullptr || index < 0 || index >= offers->size()) {
    return;
  }
  // A second tap while the first purchase waits would buy the offer twice.
  if (!buying_.insert(index).second) {
    return;
  }
  // A copy, since the reply runs after this method has returned and must not hold a reference into
  // the player state.
  const protocol::StoreItem offer = offers->Get(index);
  // The request counts positions from 1, so index 0 is sent as 1. The reply uses this panel, hence
  // the tie to its node through WhileAlive.
  game::GlobalRequest::RequestBuyItem(
      protocol::StoreCommon, 1, index + 1, offer,
      WhileAlive(node(), [this, index, offer](bool ok, const protocol::BuyFromStoreResp& resp) {
        // Released before the result is looked at, so a failed purchase can be tried again.
        buying_.erase(index);
        if (!ok) {
          return;
        }
        UpdateItem(offer, index);
        if (RewardUI* reward = GlobalUI::rewardUI()) {
          reward->BuildRewardUI(resp.any_items());
        }
      }));
}

Node* BuildShopsUITemplate(Node* parent) {
  // The list makes its cells from the template named in shopCell, so that template is registered
  // first.
  RegisterShopCellTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "ShopsUI", {700, 940}, {0, -40});
  auto* panel = AttachPanel<ShopsUI>(frame);
  panel->shopCell = kShopCellTemplate;
  panel->tableview = AddTableView(frame.content, "tableview", {680, 870}, {0, -15});
  // The countdown stands in the list's top margin, above the offers.
  platform::Image* banner =
      panel_look::AddPanelFrame(frame.content, "refresh", panel_look::kPill, {520, 64}, {0, 360});
  AddImage(banner->node(), "clock", panel_look::kClock, {48, 48}, {-228, 0});
  panel->refreshText = AddText(banner->node(), "refreshText", look::kBodySize, {400, 56}, {20, 0});
  FitToBox(panel->refreshText, 18);
  return frame.root;
}

}  // namespace ui
