#include "ui/beach/beach_grid.h"

#include "game/beach/beach_settings.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "ui/beach/beach_look.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using game::BeachSettings;

platform::Color Sand(float light) {
  const sdk::Color c = BeachSettings::GridColor;
  return {c.r * light, c.g * light, c.b * light, 1};
}

platform::Node* BuildGrid(platform::Node* parent) {
  const float side = 2 * BeachSettings::GridRadius;
  platform::Node* root = AddNode(parent, "BeachGrid", {side, side});
  auto* grid = root->AddComponent<BeachGrid>();
  grid->bottomImage = AddImage(root, "bottomImage", beach_look::kGrid, {side, side});
  const float top = 2 * BeachSettings::GridRadiusMin;
  grid->topImage =
      AddImage(root, "topImage", beach_look::kGrid, {top, top}, {0, BeachSettings::GridOffsetY});
  return root;
}

}  // namespace

void BeachGrid::BuildBeachGrid(int layer, platform::Vec2 position) {
  const int layers = BeachSettings::LayerCount;
  topImage->SetColor(Sand(1 - 0.05f * static_cast<float>(layers - layer - 1)));
  bottomImage->SetColor(Sand(1 - 0.05f * static_cast<float>(layers - layer + 1)));
  node()->SetAnchoredPosition(position);
}

void BeachGrid::TouchAndMask(std::shared_ptr<platform::Material> material) {
  bottomImage->node()->SetActive(false);
  topImage->SetMaterial(std::move(material));
  topImage->node()->SetSizeDelta(bottomImage->node()->sizeDelta());
}

void BeachGrid::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildGrid);
}

}  // namespace ui
