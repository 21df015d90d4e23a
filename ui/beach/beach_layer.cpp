#include "ui/beach/beach_layer.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "sdk/zyl_static.h"
#include "ui/beach/beach_hole.h"
#include "ui/beach/beach_look.h"
#include "ui/beach/beach_ui.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

platform::Node* BuildLayer(platform::Node* parent) {
  platform::Node* root = AddStretched(parent, "BeachLayer");
  auto* image = root->AddComponent<platform::Image>();
  image->SetSprite(SpriteAt(beach_look::kSand));
  image->SetRaycastTarget(false);
  auto* layer = root->AddComponent<BeachLayer>();
  layer->layerImage = image;
  layer->maskTemplate = BeachHole::kTemplate;
  return root;
}

}  // namespace

void BeachLayer::BuildBeachLayer(platform::Color color, int layerIndex) {
  layerImage->SetColor(color);
  index = layerIndex;
}

void BeachLayer::AddCircleMask(platform::Vec2 position) {
  platform::Node* hole = sdk::ZylStatic::InstantiateToParent(maskTemplate, node());
  if (hole == nullptr) {
    return;
  }
  hole->SetAsFirstSibling();
  const float side =
      BeachUI::CircleLengthBase + BeachUI::CircleLengthOffset * static_cast<float>(index);
  platform::Vec2 size{side, side};
  if (BeachUI::Is45) {
    size.y = side * BeachUI::Scale45;
    position.y += (side - BeachUI::CircleLengthBase) * BeachUI::Scale45 * 0.5f;
  }
  hole->SetSizeDelta(size);
  hole->SetAnchoredPosition(position);
}

void BeachLayer::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildLayer);
  BeachHole::RegisterTemplate();
}

}  // namespace ui
