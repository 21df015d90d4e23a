#include "ui/beach/beach_hole.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/resource_cache.h"
#include "ui/beach/beach_look.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

platform::Node* BuildHole(platform::Node* parent) {
  platform::Image* image = AddImage(parent, "BeachHole", beach_look::kHole, {120, 120});
  auto* hole = image->node()->AddComponent<BeachHole>();
  hole->holeImage = image;
  // The shadow reaches a little past the edge; what lies inside is cut away with the hole.
  hole->rimImage = AddImage(image->node(), "rimImage", beach_look::kHoleRim, {130, 130});
  hole->rimImage->node()->Stretch({-5, -5}, {5, 5});
  hole->BuildBeachHole(
      platform::ResourceCache::Request(beach_look::kCutCircle)->asset()->material());
  return image->node();
}

}  // namespace

void BeachHole::BuildBeachHole(std::shared_ptr<platform::Material> material) {
  holeImage->SetMaterial(std::move(material));
}

void BeachHole::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildHole);
}

}  // namespace ui
