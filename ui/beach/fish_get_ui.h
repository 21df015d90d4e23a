#pragma once

#include "game/beach/beach_fish_data.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

// The catch of a dug item: the panel only shows itself over the resource bar; its name,
// picture and text stay as the template has them.
class FishGetUI : public BaseUI {
 public:
  platform::Text* nameText = nullptr;
  platform::Image* fishImage = nullptr;
  platform::Text* infoText = nullptr;

  void BuildFishGetUI(const game::BeachFishData& item);
};

platform::Node* BuildFishGetUITemplate(platform::Node* parent);

}  // namespace ui
