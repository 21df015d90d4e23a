#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace ui {

class LandUI;
class PlantTreeUI;
class TreeUI;

// One plot of the home screen's strip, for one fruit type: the planted tree, or the plant
// prompt while saplings of the type wait in the warehouse, or an empty plot (the first fruit
// type's, and the two edge plots 0 and -1 that pad the strip). A tap plants a sapling or opens
// the tree's panel from the edit button. Created by the home screen the first time it needs the
// type's plot and rebuilt, never destroyed, until a restart. Main thread only.
class PlantationUI : public platform::Component {
 public:
  platform::Node* bg = nullptr;      // the ground
  platform::Node* editBT = nullptr;  // the tree's edit button (a picture: CheckClick hits it)
  platform::Image* fruitIcon = nullptr;
  platform::Text* fruitName = nullptr;
  platform::Node* namePlate = nullptr;  // holds the fruit's icon and name
  platform::Node* view = nullptr;       // everything drawn; left out while the plot is out of sight
  TreeUI* treeUI = nullptr;
  PlantTreeUI* plantTreeUI = nullptr;
  int32_t fruitType = 0;
  std::vector<LandUI*> landList;  // never filled
  float duration = 0;             // never used

  // Places tree, prompt, ground and edit button by the home screen's layout values.
  void Start() override;
  // Fills the plot for fruit type ft and shows or hides it (a hidden plot is no page).
  void BuildPlantationUI(int32_t ft);
  // The ripening step of the plot's tree, once per frame while the plot is a page.
  void UpdatePlantation(bool isFast, bool offlineing);
  // A tap at canvas-centred UI units on the current page's plot: the edit button of a planted
  // tree opens its panel; anywhere on a plot with saplings plants one.
  void CheckClick(float x, float y);

  // The tree panel's actions: pick what is ripe and upgrade the tree; switch its automatic
  // harvest on.
  void UpgradeAction();
  void AutoPickAction();
};

// The plot template, registered on first use under kPlantationUITemplate.
constexpr const char* kPlantationUITemplate = "Prefabs/UI/PlantationUI";
void RegisterPlantationTemplate();

// GameManager.AskForRate: opens the rating panel when it is due (GlobalData.ShouldAskForRate).
void AskForRate();

}  // namespace ui
