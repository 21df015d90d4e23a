#pragma once

#include <memory>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
struct Material;
}  // namespace platform

namespace ui {

// A hole in a sand layer: its image cuts a circle out of the layer it lies in (a cutting
// material, platform/screen/graphic.h), with a shadow round the edge.
class BeachHole : public platform::Component {
 public:
  platform::Image* holeImage = nullptr;  // on the view's root
  platform::Image* rimImage = nullptr;

  void BuildBeachHole(std::shared_ptr<platform::Material> material);

  static constexpr const char* kTemplate = "Prefabs/UI/BeachHole";
  // Registers the hole's template (120 x 120, cutting a circle) on first use.
  static void RegisterTemplate();
};

}  // namespace ui
