#include "ui/beach/beach_fish_ui.h"

#include "game/beach/beach_settings.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "ui/beach/beach_look.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

platform::Node* BuildFish(platform::Node* parent) {
  platform::Node* root = AddNode(parent, "BeachFishUI", {100, 100});
  auto* fish = root->AddComponent<BeachFishUI>();
  fish->pickableImage = AddImage(root, "pickableImage", beach_look::kPickable);
  fish->pickableImage->node()->Stretch({-24, -24}, {24, 24});
  fish->pickableImage->node()->SetActive(false);
  fish->fishImage = AddImage(root, "fishImage", beach_look::kBuried);
  fish->fishImage->node()->Stretch();
  return root;
}

}  // namespace

void BeachFishUI::BuildBeachFishUI(const game::BeachFishData& item) {
  using game::BeachSettings;
  fishData = item;
  platform::Node* view = node();
  view->SetSizeDelta({item.size.x, item.size.y});
  view->SetScale(1);
  view->SetAnchoredPosition(
      {item.pos.x, item.pos.y - BeachSettings::BeachOffsetY -
                       BeachSettings::GridOffsetY *
                           static_cast<float>(BeachSettings::LayerCount - item.gridIndex.z)});
}

void BeachFishUI::UpdatePickable() {
  pickableImage->node()->SetActive(fishData.isPickable);
}

void BeachFishUI::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildFish);
}

}  // namespace ui
