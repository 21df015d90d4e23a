/*
 * Turns a map of picked fruits into priced rows and a total, and serves the rows to a table view.
 * BuildOfflineListUI shows the panel and calls Reload, which refills dataList and goldAll, draws
 * the total cell and then makes the table reload. The table reads the rows back through the
 * delegate methods, so dataList must be complete before that reload and stay in step with what the
 * table shows.
 */
#include "ui/boost/offline_list_ui.h"

#include <limits>
#include <string>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/boost/offline_list_cell.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(offlineListUI, OfflineListUI, ui::BuildOfflineListUITemplate)

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using platform::Vec2;

// Stops at the largest int64_t, since signed overflow is undefined. The test subtracts b from the
// maximum so that it cannot overflow itself: with a at the maximum minus 5 and b at 10, a exceeds
// the maximum minus 10 and the sum is capped.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) {
    return std::numeric_limits<int64_t>::max();
  }
  return a + b;
}

// Levels count from 1: level 3 needs a list of at least 3 rows, and level 0 is refused. Reload
// checks this before it asks for a price.
bool HasLevelRow(const backend::ClassConfig& config, int32_t fruitType, int32_t level) {
  auto it = config.fruitConfigMap.find(fruitType);
  return it != config.fruitConfigMap.end() && level >= 1 &&
         static_cast<size_t>(level) <= it->second.fruitConfigList.size();
}

}  // namespace

void OfflineListUI::Start() {
  BaseUI::Start();
  readBT->button->AddListener([this] { HideUI(); });
}

void OfflineListUI::BuildOfflineListUI(const std::map<int32_t, int64_t>& fruitsNum) {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("kOffline"));
  }
  readBT->text->SetText(sdk::ZylString::Translate("kOfflineRead"));
  Reload(fruitsNum, true);
}

void OfflineListUI::Reload(const std::map<int32_t, int64_t>& fruitsNum, bool /*reset*/) {
  dataList.clear();
  goldAll = 0;
  const auto config = backend::Config::GetInstance();
  // Without a config no rows are added; the panel then shows an empty list and a total of 0.
  if (config) {
    auto add = [&](int32_t type) {
      auto it = fruitsNum.find(type);
      if (it == fruitsNum.end()) {
        return;
      }
      const protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(type);
      if (tree == nullptr || !HasLevelRow(*config, type, tree->level())) {
        platform::EngineLog::Error("离线收益的果树不存在：" + std::to_string(type));
        return;
      }
      // The price of one fruit at the tree's present level; 200 fruits at a price of 15 make a row
      // of 3000 gold.
      const int64_t price = GlobalData::FruitPriceWithType(type, tree->level(), false);
      const int64_t gold = it->second * price;
      dataList.push_back({type, it->second, gold});
      goldAll = SaturatingAdd(goldAll, gold);
    };
    // The rows follow the type ranges of the config, with this upper end included. A type in
    // fruitsNum that lies outside both ranges is passed over without a log line.
    const int32_t commonMax = backend::TruncToInt32(config->fruitTypeCommonMax);
    for (int32_t type = 1; type <= commonMax; ++type) {
      add(type);
    }
    const int32_t specialMax = backend::TruncToInt32(config->fruitTypeSpecialMax);
    // The special start itself is excluded: a start of 100 and a maximum of 103 add the types 101,
    // 102 and 103.
    for (int32_t type = backend::TruncToInt32(config->fruitTypeSpecialStart) + 1;
         type <= specialMax; ++type) {
      add(type);
    }
  }
  totalCell->BuildTotalCell(goldAll);
  tableview->initWithDelegate(this);
  tableview->ReloadData(true);
}

Vec2 OfflineListUI::CellSize() {
  return kOfflineListCellSize;
}

void OfflineListUI::BuildTableViewCell(Node* cell, int index) {
  OfflineListCell* view = cell != nullptr ? cell->GetComponent<OfflineListCell>() : nullptr;
  // A cell without the component or an index outside dataList is left as it is.
  if (view == nullptr || index < 0 || static_cast<size_t>(index) >= dataList.size()) {
    return;
  }
  const OfflineListData& row = dataList[static_cast<size_t>(index)];
  cell->SetName("OfflineListCell" + std::to_string(row.fruitType));
  view->BuildOfflineListCell(row.fruitType, row.count, row.gold);
}

Node* BuildOfflineListUITemplate(Node* parent) {
  RegisterButtonTemplates();
  // Has to precede the Instantiate call below, which makes the total from this template while the
  // panel is still being built.
  RegisterOfflineListCellTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "OfflineListUI", {620, 960}, {0, -30});
  auto* panel = AttachPanel<OfflineListUI>(frame);
  panel->offlineListCell = kOfflineListCellTemplate;
  Node* body = frame.content;
  AddImage(body, "moon", panel_look::kMoon, {170, 170}, {0, 330});
  panel->tableview = AddTableView(body, "tableview", {560, 460}, {0, 0});
  // The total is a child of the body and not of the table, so it is not one of the table's rows.
  // The table is 460 high around 0 and ends at -230; the total, 96 high around -290, starts at
  // -242 and leaves a gap of 12.
  Node* total = platform::UiTemplates::Instantiate(kOfflineListCellTemplate, body);
  total->SetName("totalCell");
  total->SetAnchoredPosition({0, -290});
  // The total stands apart from the rows in its own colour.
  if (auto* bg = total->GetComponent<platform::Image>()) {
    bg->SetSprite(SpriteAt(panel_look::kRowGold));
  }
  panel->totalCell = total->GetComponent<OfflineListCell>();
  panel->readBT = AddTextBT(body, "readBT", look::kButtonGreen, 300, 96);
  panel->readBT->node()->SetAnchoredPosition({0, -400});
  FitToBox(panel->readBT->text, 16);
  return frame.root;
}

}  // namespace ui
