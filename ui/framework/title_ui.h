#pragma once

#include <cstdint>
#include <functional>

#include "ui/framework/base_ui.h"

namespace platform {
class GridLayout;
class Node;
}  // namespace platform

namespace ui {

// The resource bar: gold (abbreviated), diamonds and the star total at the top of the screen,
// redrawn every frame from the player state, so it follows every folded reply. The registry
// shows it and never hides it. The star counter opens the help popup with the stars' texts; gold
// and diamonds open the shop through the opener the shop's panel installs (SetShopOpener), since
// the shop is built on this framework.
class TitleUI : public BaseUI {
 public:
  platform::Node* coin = nullptr;
  platform::Text* coinText = nullptr;
  platform::Text* diamondText = nullptr;
  platform::Text* starText = nullptr;
  sdk::ZylButton* starBT = nullptr;
  sdk::ZylButton* coinBT = nullptr;
  sdk::ZylButton* diamondBT = nullptr;
  platform::GridLayout* gridGroup = nullptr;

  void Start() override;
  void Update(const platform::FrameTime& time) override;
  void AddCoin(int64_t /*count*/) {}
  void AddDiamond(int64_t /*count*/) {}

  // What the gold and diamond counters open (ShopsUI.BuildShopsUI); nothing until installed.
  static void SetShopOpener(std::function<void()> opener);

 private:
  void Redraw();
};

platform::Node* BuildTitleUITemplate(platform::Node* parent);

}  // namespace ui
