#pragma once

#include <string>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
}

namespace ui {

// One sand layer of the beach screen: sand over the whole screen, in which holes are cut.
class BeachLayer : public platform::Component {
 public:
  platform::Image* layerImage = nullptr;  // on the view's root
  std::string maskTemplate;               // the template of a hole (BeachHole)
  int index = 0;                          // 0 is the deepest

  void BuildBeachLayer(platform::Color color, int layerIndex);
  // Cuts a hole at the position (in the layer's parent's units, from its centre): a new hole
  // becomes the layer's first child, square with the side CircleLengthBase + CircleLengthOffset
  // x index; on the slanted view (BeachUI::Is45) it is flattened and moved up to match.
  void AddCircleMask(platform::Vec2 position);

  static constexpr const char* kTemplate = "Prefabs/UI/BeachLayer";
  // Registers the layer's template (and the hole's) on first use.
  static void RegisterTemplate();
};

}  // namespace ui
