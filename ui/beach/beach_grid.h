#pragma once

#include <memory>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
struct Material;
}  // namespace platform

namespace ui {

// One sand cell of a beach (game/beach/beach_settings.h): a hexagon, its top face raised over a
// darker side, both tinted with the sand's colour, deeper layers darker.
class BeachGrid : public platform::Component {
 public:
  platform::Image* topImage = nullptr;
  platform::Image* bottomImage = nullptr;

  // The cell of a layer (0 the deepest, of BeachSettings::LayerCount) at a position in its
  // parent.
  void BuildBeachGrid(int layer, platform::Vec2 position);
  // The cell is dug: its side goes and its top takes the material (a cutting one opens the cell)
  // at the side's size.
  void TouchAndMask(std::shared_ptr<platform::Material> material);

  static constexpr const char* kTemplate = "Prefabs/UI/BeachGrid";
  static void RegisterTemplate();
};

}  // namespace ui
