/*
 * Draws a progress bar whose fill is resized against its background; AddProgressUI builds the
 * parts that SetProgress and SetText then change.
 */
#include "ui/widgets/zyl_progress_ui.h"

#include <algorithm>

#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

void ZylProgressUI::SetProgress(float p) {
  if (progressBg == nullptr || progressMask == nullptr) {
    return;
  }
  // The background's size is read on each call: with a width of 200, p = 0.25 gives a fill 50
  // wide, and p = 1.5 gives 200.
  const platform::Vec2 full = progressBg->size();
  progressMask->SetSize({std::clamp(p, 0.0f, 1.0f) * full.x, full.y});
}

void ZylProgressUI::SetText(const std::string& text) {
  if (progressText != nullptr) {
    progressText->SetText(text);
  }
}

ZylProgressUI* AddProgressUI(platform::Node* parent, const char* name, float width, float height) {
  platform::Node* root = AddNode(parent, name, {width, height});
  auto* bar = root->AddComponent<ZylProgressUI>();
  bar->progressBg = AddFrame(root, "progressBg", look::kProgressBg, {width, height})->node();
  platform::Image* fill =
      AddFrame(bar->progressBg, "progressMask", look::kProgressFill, {width, height});
  // Anchor and pivot both sit on the left edge, so a new width moves only the fill's right end.
  fill->node()->SetAnchors({0, 0.5f}, {0, 0.5f});
  fill->node()->SetPivot({0, 0.5f});
  bar->progressMask = fill->node();
  bar->progressText =
      AddText(root, "progressText", look::kSmallSize, {width, height}, {}, look::kLight);
  FitToBox(bar->progressText, 12);
  return bar;
}

}  // namespace ui
