#pragma once

#include <map>
#include <string>

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
}

namespace ui {

class UpgradeListCell;

// The six global upgrades in type order, each with its effect, level, price and star lock, from
// the rules' configuration and formulas. The automatic-harvest upgrade shows only once some tree
// has automatic harvest. Main thread only.
class UpgradeListUI : public BaseUI {
 public:
  std::string upgradeTemplate;  // the cell template
  platform::Node* upgradeParent = nullptr;
  std::map<int32_t, UpgradeListCell*> upgradeDic;  // by UpgradableItemType, made on first build

  void BuildUpgradeListUI();
};

platform::Node* BuildUpgradeListUITemplate(platform::Node* parent);

}  // namespace ui
