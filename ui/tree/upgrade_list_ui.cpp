/*
 * Shows the column of global upgrades and refreshes it at each opening. The first
 * BuildUpgradeListUI creates one cell per upgrade type under upgradeParent and keeps it in
 * upgradeDic; later calls reuse those cells and only rebuild their contents. The template function
 * must have set upgradeTemplate and upgradeParent before that first call.
 */
#include "ui/tree/upgrade_list_ui.h"

#include <string>

#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/tree/upgrade_list_cell.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(upgradeListUI, UpgradeListUI, ui::BuildUpgradeListUITemplate)

namespace ui {

using platform::Node;

void UpgradeListUI::BuildUpgradeListUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("kCellUpgrade"));
  }
  if (upgradeDic.empty()) {
    for (int32_t type = protocol::UpgradableItemValue; type <= protocol::UpgradableItemStep;
         ++type) {
      // Cells are created in ascending type order, which is also the order the grid lays them out
      // in.
      Node* view = platform::UiTemplates::Instantiate(upgradeTemplate, upgradeParent);
      UpgradeListCell* cell = view != nullptr ? view->GetComponent<UpgradeListCell>() : nullptr;
      if (cell == nullptr) {
        platform::EngineLog::Error("升级模板无效");
        return;
      }
      view->SetName("UpgradeListCell" + std::to_string(type));
      upgradeDic[type] = cell;
    }
  }
  for (auto& [type, cell] : upgradeDic) {
    cell->BuildUpgradeListCell(type);
  }
  // The type must lie in the range created above: operator[] would add a null cell for a missing
  // key, and it is dereferenced here.
  upgradeDic[protocol::UpgradableItemAutoHarvestTime]->node()->SetActive(
      game::GlobalData::IsAnyTreeAuto());
}

Node* BuildUpgradeListUITemplate(Node* parent) {
  RegisterUpgradeListCellTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "UpgradeListUI", {690, 1040}, {0, -40});
  auto* panel = AttachPanel<UpgradeListUI>(frame);
  panel->upgradeTemplate = kUpgradeListCellTemplate;
  // One column from the top; a hidden upgrade leaves no gap.
  panel->upgradeParent =
      AddNode(frame.content, "upgradeParent",
              {kUpgradeListCellSize.x, 6 * kUpgradeListCellSize.y + 5 * 14}, {0, -10});
  auto* grid = panel->upgradeParent->AddComponent<platform::GridLayout>();
  grid->cellSize = kUpgradeListCellSize;
  // The parent's height counts on this gap: 6 * 140 + 5 * 14 = 910. Change both together.
  grid->spacing = {0, 14};
  grid->constraint = platform::GridLayout::Constraint::FixedColumnCount;
  grid->constraintCount = 1;
  return frame.root;
}

}  // namespace ui
