/*
 * Fills one cell of the offline-income report and registers the template it is made from. The same
 * template serves as a fruit row and as the total, and the two build methods choose between them
 * by switching the icon, the count and the total's label on or off.
 */
#include "ui/boost/offline_list_cell.h"

#include <string>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Node;

// Sets the active state of the three switched parts, as BuildTotalCell does, so a cell can be
// refilled as either kind with nothing left over from its last use.
void OfflineListCell::BuildOfflineListCell(int32_t fruitType, int64_t count, int64_t gold) {
  iconImage->node()->SetActive(true);
  countText->node()->SetActive(true);
  totalText->node()->SetActive(false);
  iconImage->SetSprite(SpriteAt(panel_look::FruitIcon(fruitType)));
  countText->SetText("×" + std::to_string(count));
  goldText->SetText(sdk::ZylMath::CurrencyToString(gold, true));
}

void OfflineListCell::BuildTotalCell(int64_t gold) {
  iconImage->node()->SetActive(false);
  countText->node()->SetActive(false);
  totalText->node()->SetActive(true);
  totalText->SetText(sdk::ZylString::Translate("kTotal"));
  goldText->SetText(sdk::ZylMath::CurrencyToString(gold, true));
}

void RegisterOfflineListCellTemplate() {
  EnsureTemplate(kOfflineListCellTemplate, [](Node* parent) {
    platform::Image* bg = panel_look::AddPanelFrame(parent, "OfflineListCell", panel_look::kRow,
                                                    kOfflineListCellSize);
    // The frame's own node is the template's root, so an instance carries both the Image and the
    // OfflineListCell; the report recolours its total through that Image.
    Node* root = bg->node();
    auto* cell = root->AddComponent<OfflineListCell>();
    cell->iconImage = AddImage(root, "iconImage", "", {76, 76}, {-212, 0});
    cell->countText = AddText(root, "countText", look::kBodySize + 2, {150, 60}, {-80, 0},
                              look::kInk, platform::Text::Align::MiddleLeft);
    // 260 wide around -110, the label reaches from -240 to 20, across the places of the icon and
    // the count. It fits because the build methods show either the label or those two.
    cell->totalText = AddText(root, "totalText", look::kBodySize + 2, {260, 60}, {-110, 0},
                              look::kInk, platform::Text::Align::MiddleLeft);
    FitToBox(cell->totalText, 18);
    AddImage(root, "coin", "Prefabs/Sprite/gold", {52, 52}, {70, 0});
    cell->goldText = AddText(root, "goldText", look::kBodySize + 2, {150, 60}, {180, 0}, look::kInk,
                             platform::Text::Align::MiddleLeft);
    FitToBox(cell->goldText, 18);
    return root;
  });
}

}  // namespace ui
