#pragma once

#include "game/beach/fish_type.h"
#include "platform/screen/component.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// The fish tank of one creature: its name on the glass and a button that opens the tank's
// item editor (FishTankEditUI).
class FishTankUI : public platform::Component {
 public:
  platform::Image* tankImage = nullptr;
  platform::Text* nameText = nullptr;
  sdk::ZylButton* editBT = nullptr;
  game::FishType fishType = game::FishType::FishNone;

  void Start() override;
  void BuildFishTankUI(game::FishType type);

  static constexpr const char* kTemplate = "Prefabs/UI/FishTankUI";
  static void RegisterTemplate();
};

}  // namespace ui
