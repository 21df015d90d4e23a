/*
 * Fills a scrolling table with the player's planted trees and turns a touch on one into a move of
 * the home screen. BuildTreeListUI shows the panel, then Reload gathers the trees into dataList
 * and gives the table this object as its delegate. The table asks the delegate for the count and
 * sizes, and BuildTableViewCell binds one entry of dataList to a view. The list holds plain
 * pointers obtained from GlobalData and deletes none of them.
 */
#include "ui/tree/tree_list_ui.h"

#include <string>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "game/request/global_request.h"
#include "game/resources/global_audio.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/home/main_ui.h"
#include "ui/tree/tree_list_cell.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(treeListUI, TreeListUI, ui::BuildTreeListUITemplate)

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using platform::Vec2;

// A type without a tree, or with a tree still at level 0, is left out, so dataList has no gaps and
// its indexes are not fruit types.
void AddPlanted(std::vector<protocol::PlantingTree*>& list, int32_t type) {
  protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(type);
  if (tree != nullptr && tree->level() > 0) {
    list.push_back(tree);
  }
}

}  // namespace

void TreeListUI::Start() {
  BaseUI::Start();
  autoBT->button->AddListener([this] {
    game::GlobalRequest::RequestDoAutoPick(
        0, WhileAlive(node(), [](bool ok, const protocol::EnableAutoHarvestResp&) {
          if (ok) {
            GlobalTips::addTipLite(sdk::ZylString::Translate("kAutoPickTip"));
          }
        }));
  });
}

void TreeListUI::BuildTreeListUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("UIAll"));
  }
  autoBT->text->SetText(sdk::ZylString::Translate("kAutoPick"));
  // Checked at each opening, so the button appears only while some tree has automatic harvest.
  autoBT->node()->SetActive(GlobalData::IsAnyTreeAuto());
  Reload(true);
}

void TreeListUI::Reload(bool reset) {
  dataList.clear();
  if (const auto config = backend::Config::GetInstance()) {
    const int32_t commonMax = backend::TruncToInt32(config->fruitTypeCommonMax);
    for (int32_t type = 1; type <= commonMax; ++type) {
      AddPlanted(dataList, type);
    }
    const int32_t specialMax = backend::TruncToInt32(config->fruitTypeSpecialMax);
    // The special range starts one past the configured start and includes its maximum: a start of
    // 100 and a maximum of 103 would try 101, 102 and 103.
    for (int32_t type = backend::TruncToInt32(config->fruitTypeSpecialStart) + 1;
         type <= specialMax; ++type) {
      AddPlanted(dataList, type);
    }
  }
  // The delegate is set before the reload, which needs it to learn the new count and fill the
  // cells.
  tableview->initWithDelegate(this);
  tableview->ReloadData(reset);
}

Vec2 TreeListUI::CellSize() {
  return kTreeListCellSize;
}

void TreeListUI::BuildTableViewCell(Node* cell, int index) {
  TreeListCell* view = cell != nullptr ? cell->GetComponent<TreeListCell>() : nullptr;
  if (view == nullptr || index < 0 || static_cast<size_t>(index) >= dataList.size()) {
    return;
  }
  const int32_t type = dataList[static_cast<size_t>(index)]->type();
  // Named by its fruit type, so that scripts and tree dumps can tell the trees apart.
  cell->SetName("TreeListCell" + std::to_string(type));
  // The touch captures the type rather than the index or the tree pointer, so a later reload of
  // dataList cannot redirect it.
  view->BuildTreeListCell(dataList[static_cast<size_t>(index)], [this, type] {
    game::GlobalAudio::PlaySound(game::AudioType::AudioSoundSwitch, 0.5f);
    if (MainUI* home = GlobalUI::mainUI()) {
      home->MoveToPlantTree(type);
    }
    HideUI();
  });
}

Node* BuildTreeListUITemplate(Node* parent) {
  RegisterButtonTemplates();
  RegisterTreeListCellTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "TreeListUI", {690, 1000}, {0, -40});
  auto* panel = AttachPanel<TreeListUI>(frame);
  panel->treeListCell = kTreeListCellTemplate;
  panel->tableview = AddTableView(frame.content, "tableview", {650, 820}, {0, 40});
  panel->autoBT = AddTextBT(frame.content, "autoBT", look::kButtonBlue, 360, 96);
  panel->autoBT->node()->SetAnchoredPosition({0, -428});
  FitToBox(panel->autoBT->text, 16);
  return frame.root;
}

}  // namespace ui
