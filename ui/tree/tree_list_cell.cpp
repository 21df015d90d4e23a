/*
 * Shows one planted tree as a card that can be tapped, with its fruit, name, level and sapling
 * progress. BuildTreeListCell keeps the record and the tap action and writes what stays until the
 * next build. Step, run at its end and on each frame, switches between the automatic harvest's bar
 * and the number of ripe fruits, which it asks of the home screen.
 */
#include "ui/tree/tree_list_cell.h"

#include <string>
#include <utility>

#include "backend/api/config.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/home/main_ui.h"
#include "ui/home/tree_auto_progress_ui.h"
#include "ui/tree/panel_look.h"
#include "ui/tree/tree_rows.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {
namespace {

using platform::Node;

const platform::Color kAllRipe = platform::Color::Rgba8(255, 100, 100);
const platform::Color kSomeRipe = platform::Color::Rgba8(136, 95, 63);

}  // namespace

void TreeListCell::Start() {
  // The listener reads callBack at the tap, so a card built again for another tree runs the newest
  // action. The local copy outlives a change of callBack during the call.
  if (auto* button = node()->GetComponent<sdk::ZylButton>()) {
    button->AddListener([this] {
      if (callBack) {
        auto touch = callBack;  // the action hides the list
        touch();
      }
    });
  }
}

void TreeListCell::BuildTreeListCell(const protocol::PlantingTree* tree,
                                     std::function<void()> touch) {
  pt = tree;
  callBack = std::move(touch);
  // The members are replaced before this check, so a card built without a tree drops its old
  // record and action, while its widgets keep what they showed.
  if (pt == nullptr) {
    return;
  }
  iconImage->SetSprite(SpriteAt(panel_look::FruitIcon(pt->type())));
  titleText->SetText(
      sdk::ZylString::Translate(std::to_string(pt->type())) + "\n" +
      sdk::ZylString::RichTextWithSize(sdk::ZylTranslate::Translate("kLevel", pt->level()), 20));
  // Without a configuration the rest of the card is still filled and only the sapling bar is left
  // as it was.
  if (const auto config = backend::Config::GetInstance()) {
    ShowSaplingProgress(treeCountProgress, *config, pt->type(), pt->level(), false);
  }
  Step();
}

void TreeListCell::Update(const platform::FrameTime& /*time*/) {
  Step();
}

void TreeListCell::Step() {
  if (pt == nullptr) {
    return;
  }
  // The count shows on its pill, the count's parent.
  Node* ripe = ripeCountText->node()->parent();
  // A true result hides the ripe count and ends the step, so the home screen is asked only when it
  // is false.
  if (autoProgress->UpdateProgress(pt)) {
    if (autoProgress->progressUI != nullptr && autoProgress->progressUI->progressText != nullptr) {
      autoProgress->progressUI->progressText->node()->SetActive(false);
    }
    ripe->SetActive(false);
    return;
  }
  const MainUI* home = GlobalUI::mainUI();
  // Without a home screen the count is 0, which hides the pill below.
  const int32_t count = home != nullptr ? home->RipeCountWithType(pt->type()) : 0;
  ripeCountText->SetText(std::to_string(count));
  // The level is also the tree's number of fruits: at level 4, a count of 4 takes the all-ripe
  // colour and 3 the other.
  ripeCountText->SetColor(count >= pt->level() ? kAllRipe : kSomeRipe);
  ripe->SetActive(count > 0);
}

void RegisterTreeListCellTemplate() {
  EnsureTemplate(kTreeListCellTemplate, [](Node* parent) {
    platform::Image* card =
        panel_look::AddPanelFrame(parent, "TreeListCell", panel_look::kCard, kTreeListCellSize);
    // The button sits on the same node as the card's picture, which therefore has to receive
    // touches.
    card->SetRaycastTarget(true);
    Node* root = card->node();
    // Start looks for the button on the cell's own node and adds no listener without one, so both
    // go on the root.
    root->AddComponent<sdk::ZylButton>();
    auto* cell = root->AddComponent<TreeListCell>();
    cell->iconImage = AddImage(root, "iconImage", "", {100, 100}, {0, 70});
    platform::Image* ripe =
        panel_look::AddPanelFrame(root, "ripe", panel_look::kPill, {64, 40}, {62, 108});
    cell->ripeCountText = AddText(ripe->node(), "ripeCountText", look::kSmallSize + 4, {58, 36});
    cell->titleText = AddText(root, "titleText", look::kBodySize - 4, {186, 80}, {0, -44});
    FitToBox(cell->titleText, 16);
    cell->treeCountProgress = AddProgressUI(root, "treeCountProgress", 170, 30);
    cell->treeCountProgress->node()->SetAnchoredPosition({0, -108});
    // The automatic harvest's bar lies over the ripe count's place, under the fruit.
    cell->autoProgress = AddTreeAutoProgressUI(root, "autoProgress", 170, 22);
    cell->autoProgress->node()->SetAnchoredPosition({0, 6});
    return root;
  });
}

}  // namespace ui
