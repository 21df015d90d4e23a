/*
 * Darkens the canvas with four strips laid out around a highlighted rectangle and puts a hand over
 * it. The Build calls first show the panel through CheckActive, then set the rectangle and the
 * hand, then run FitDark, which derives the strips from the rectangle's current place and size.
 * Update runs FitDark again, so the strips follow later changes of the rectangle or of the mask's
 * own size. FitDark finds the strips by child index, so kParts, from which the template creates
 * them, must keep its order.
 */
#include "ui/framework/guide_mask_ui.h"

#include <algorithm>

#include "platform/screen/image.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/hand_ui.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(guideMaskUI, GuideMaskUI, ui::BuildGuideMaskUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

const platform::Color kDark{0, 0, 0, 0.6f};
const char* const kParts[] = {"top", "bottom", "left", "right"};

// Turns edges into a size and a centre. Where the edges have crossed, as when the rectangle
// reaches past the screen, the size becomes 0 instead of negative.
void Place(Node* part, float x0, float y0, float x1, float y1) {
  part->SetSizeDelta({std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
  part->SetAnchoredPosition({(x0 + x1) / 2, (y0 + y1) / 2});
}

}  // namespace

void GuideMaskUI::BuildGuideMaskUI(Vec2 pos, float x, float y) {
  CheckActive();
  blackImage->SetActive(true);
  maskRect->SetActive(true);
  maskRect->SetSizeDelta({x, y});
  maskRect->SetAnchoredPosition(pos);
  handUI->BuildHandUIScale(pos);
  handUI->node()->SetActive(true);
  FitDark();
}

void GuideMaskUI::BuildGuideMaskUI(Vec2 pos, float length) {
  BuildGuideMaskUI(pos, length, length);
}

void GuideMaskUI::BuildGuideMaskUI(Vec2 pos1, Vec2 pos2, Vec2 pos, float x, float y) {
  CheckActive();
  blackImage->SetActive(true);
  maskRect->SetActive(true);
  maskRect->SetSizeDelta({x, y});
  maskRect->SetAnchoredPosition(pos);
  handUI->BuildHandUIMove(pos1, pos2);
  handUI->node()->SetActive(true);
  FitDark();
}

void GuideMaskUI::BuildGuideMaskUIAll() {
  CheckActive();
  blackImage->SetActive(true);
  maskRect->SetActive(false);
  handUI->node()->SetActive(false);
  FitDark();
}

void GuideMaskUI::HideGuideMaskUI() {
  node()->SetActive(false);
}

void GuideMaskUI::CheckActive() {
  if (node()->activeSelf()) {
    return;
  }
  node()->SetActive(true);
  node()->SetAsLastSibling();
  DialogUI* dialog = GlobalUI::dialogUI();
  if (dialog != nullptr && dialog->node()->activeSelf()) {
    dialog->ShowUI(BaseUI::UIOrderType::UIOrderTop);
  }
}

void GuideMaskUI::Update(const platform::FrameTime& /*time*/) {
  FitDark();
}

void GuideMaskUI::FitDark() {
  const Vec2 half = node()->size() * 0.5f;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // no hole: the top part covers everything
  if (maskRect->activeSelf()) {
    const Vec2 at = maskRect->anchoredPosition();
    const Vec2 size = maskRect->sizeDelta();
    x0 = at.x - size.x / 2;
    x1 = at.x + size.x / 2;
    y0 = at.y - size.y / 2;
    y1 = at.y + size.y / 2;
  } else {
    // Both inner edges drop to the bottom: at a height of 1000, y0 = y1 = -500, so the top strip
    // spans -500 to 500 and the other three get no height.
    y0 = y1 = -half.y;
  }
  // On an 800 by 600 mask with a 200 by 100 rectangle at (50, 0), the top and bottom strips are
  // 800 by 250, the left one 350 by 100 and the right one 250 by 100.
  Place(blackImage->child(0), -half.x, y1, half.x, half.y);   // top
  Place(blackImage->child(1), -half.x, -half.y, half.x, y0);  // bottom
  Place(blackImage->child(2), -half.x, y0, x0, y1);           // left
  Place(blackImage->child(3), x1, y0, half.x, y1);            // right
}

Node* BuildGuideMaskUITemplate(Node* parent) {
  Node* root = AddStretched(parent, "GuideMaskUI");
  auto* mask = root->AddComponent<GuideMaskUI>();
  mask->blackImage = AddStretched(root, "blackImage");
  for (const char* name : kParts) {
    platform::Image* part = AddColor(mask->blackImage, name, kDark, {0, 0});
    part->SetRaycastTarget(true);  // blocks touches outside the rectangle
  }
  mask->maskRect = AddFrame(root, "maskRect", look::kMaskRing, {100, 100})->node();
  mask->handUI = AddHandUI(root, "handUI");
  return root;
}

}  // namespace ui
