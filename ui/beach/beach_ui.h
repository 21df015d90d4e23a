#pragma once

#include <string>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

class BeachLayer;

// The beach screen: a background under five sand layers, the deepest darkest; a tap cuts a
// hole at its point into every layer, wider in the higher ones, so the layers show as rings
// round a hole down to the background. No panel holds it and nothing opens it; its template is
// instantiated where the screen is wanted. Main thread only.
class BeachUI : public platform::Component {
 public:
  // The slanted view: holes flattened by Scale45 (off).
  static inline bool Is45 = false;
  static constexpr float Scale45 = 0.66f;
  static constexpr int LayerCount = 5;
  static constexpr float CircleLengthBase = 120;   // the hole's side in the deepest layer
  static constexpr float CircleLengthOffset = 20;  // wider by this in each layer above
  static constexpr int BgLightOffset = 20;         // darker by this in each layer below

  platform::Image* bgImage = nullptr;
  platform::Node* layerParent = nullptr;
  std::string layerTemplate;  // the template of a layer (BeachLayer)
  std::vector<BeachLayer*> beachLayerList;

  // The first time the screen is shown: its own pointer events come to it, and the layers are
  // made.
  void Start() override;
  // A click at a screen point (pixels from the lower-left corner): a hole into every layer at
  // its point in UI units.
  void OnClickAt(platform::Vec2 screenPoint);

  static constexpr const char* kTemplate = "Prefabs/UI/BeachUI";
  // Registers the screen's template (and those of its layers and holes) on first use.
  static void RegisterTemplate();
};

}  // namespace ui
