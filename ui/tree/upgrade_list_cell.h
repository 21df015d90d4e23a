#pragma once

#include <cstdint>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

class TextCostBT;

// One global upgrade: its name, the effect it gives now and what the next level adds, its level
// of the most, and the button that buys the next level with its price, or the cover that locks
// it until the star total reaches what the rules ask. A purchase that waits for its reply sends
// nothing more. Main thread only.
class UpgradeListCell : public platform::Component {
 public:
  TextCostBT* upgradeBT = nullptr;
  platform::Text* titleText = nullptr;
  platform::Text* valueText = nullptr;
  platform::Text* levelText = nullptr;
  platform::Node* lockObj = nullptr;  // covers the button while the stars are too few
  platform::Text* starText = nullptr;
  platform::Text* unlockText = nullptr;
  platform::Image* iconImage = nullptr;  // the upgrade's picture
  int32_t it = 0;                        // the UpgradableItemType shown

  void Start() override;
  // Shows upgrade type itemType from the configuration, the formulas and the player's level.
  void BuildUpgradeListCell(int32_t itemType);
  // The price table's stand-in: n x (level + 1)^4 in single precision, cut to its first three
  // significant digits from four digits on. Nothing calls it; the rules' formula prices.
  static int64_t UpgradePrice(int32_t level, double n);

 private:
  bool buying_ = false;  // the purchase waits for its reply
};

constexpr const char* kUpgradeListCellTemplate = "Prefabs/UI/UpgradeListCell";
constexpr platform::Vec2 kUpgradeListCellSize{640, 140};
// Registers the cell's template (kUpgradeListCellSize) on first use.
void RegisterUpgradeListCellTemplate();

}  // namespace ui
