#pragma once

#include <cstdint>
#include <functional>

#include "ui/framework/base_ui.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace protocol {
class PlantingTree;
}

namespace ui {

class StarsUI;
class TextBT;
class TextCostBT;
class TreeAutoProgressUI;
class ZylProgressUI;

// One fruit type's tree: its level and stars, fruit price, fruits per tree and ripening time with
// what the next level adds, the upgrade's gold price with the sapling progress, and either the
// diamond price of automatic harvest or the button that starts it. Opened by a plot's edit
// button, which gives the actions that upgrade the tree and start its automatic harvest. The
// panel shows the plot's record of the player state as it was when built; an automatic-harvest
// purchase builds it again, an upgrade closes it. Main thread only.
class TreeInfoUI : public BaseUI {
 public:
  platform::Image* iconImage = nullptr;
  platform::Text* levelText = nullptr;
  platform::Text* countText = nullptr;
  platform::Text* speedText = nullptr;
  platform::Text* priceText = nullptr;
  TextCostBT* upgradeBT = nullptr;
  TextBT* upgradeMaxBT = nullptr;
  ZylProgressUI* progressUI = nullptr;  // saplings towards the upgrade
  TextCostBT* autoUnlockBT = nullptr;
  TextBT* autoBT = nullptr;
  TreeAutoProgressUI* autoProgressUI = nullptr;
  StarsUI* starsUI = nullptr;
  protocol::PlantingTree* treeData = nullptr;
  std::function<void()> callBack;      // the plot's upgrade
  std::function<void()> callBackAuto;  // the plot's start of automatic harvest

  // Shows the tree of fruit type ft under the resource bar. Without a planted tree, or without
  // its configuration rows, it logs and shows nothing.
  void BuildTreeInfoUI(int32_t ft, std::function<void()> upgrade, std::function<void()> autoPick);
  void Start() override;
  void Update(const platform::FrameTime& time) override;
  void BuildHelpInfo() override;
  // The tutorial's upgrade step highlights the upgrade button; other steps as every panel.
  void CheckGuideMaskUI(int guide) override;

 private:
  void Step();
  void UnlockAutoPick();
  int32_t fruitType_ = 0;
  bool unlocking_ = false;  // the automatic-harvest purchase waits for its reply
};

platform::Node* BuildTreeInfoUITemplate(platform::Node* parent);

}  // namespace ui
