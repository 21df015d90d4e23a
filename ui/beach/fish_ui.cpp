/*
 * Shows one fish picture at a size worked out from its type and weight scale; BuildFish supplies a
 * 100 x 100 image that BuildBeachFishUI resizes.
 */
#include "ui/beach/fish_ui.h"

#include "game/beach/beach_settings.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

platform::Node* BuildFish(platform::Node* parent) {
  platform::Image* image = AddImage(parent, "FishUI", "", {100, 100});
  image->node()->AddComponent<FishUI>()->fishImage = image;
  return image->node();
}

}  // namespace

void FishUI::BuildBeachFishUI(const game::FishData& fish) {
  fishImage->SetSprite(SpriteAt(game::FishSpritePath(fish.fishType)));
  const sdk::Vector2 size = game::BeachSettings::SizeWithWeight(fish.fishType, fish.weightScale);
  platform::Node* view = node();
  view->SetSizeDelta({size.x, size.y});
  // Scale and position are reset so that the size alone decides how large the view is in its
  // parent, and it sits at its anchor.
  view->SetScale(1);
  view->SetAnchoredPosition({0, 0});
}

void FishUI::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildFish);
}

}  // namespace ui
