#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/geometry.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Image;
class Node;
class ScrollView;
class Text;
}  // namespace platform

namespace ui {

class MapLevelUI;
class TextBT;

// The level map: a scrolling picture with five level buttons, a cloud over the levels not yet
// unlocked with the stars the next one needs, and the way into the sowing puzzle. A level opens
// by the star total of the player's trees. Tapping a level sends the start request; its reply
// opens the puzzle, and a won puzzle's chains go out in the finish request, whose reply folds
// the won sapling into the player state and rebuilds the home screen's plots. Shown under the
// resource bar; created on first use and kept, its buttons refilled at every showing. Replies
// that arrive after the map is gone (a restart) do nothing. Main thread only.
class MapUI : public BaseUI {
 public:
  static constexpr int kLevelSlots = 5;
  // In map units from the picture's lower-left corner.
  static constexpr std::array<platform::Vec2, kLevelSlots> kLevelPositions = {
      {{313, 413}, {313, 1110}, {313, 1790}, {313, 2486}, {313, 3115}}};
  // The cloud's lower edge while the level is the highest one unlocked.
  static constexpr std::array<float, kLevelSlots> kCloudY = {795, 1500, 2189, 2851, 3542};
  // The width of the map picture in map units; the screen shows 1020 of it.
  static constexpr float kMapWidth = 1024;

  TextBT* backBT = nullptr;
  platform::ScrollView* mapScroll = nullptr;
  platform::Node* mapContent = nullptr;
  platform::Node* mapPicture = nullptr;  // drawn under the levels and the cloud
  std::string levelTemplate;
  platform::Node* cloudParent = nullptr;
  platform::Node* unlockObj = nullptr;
  platform::Text* unlockText = nullptr;
  platform::Text* starText = nullptr;
  platform::Node* futureObj = nullptr;
  platform::Text* futureText = nullptr;
  std::vector<MapLevelUI*> mapLevelList;
  float mapScale = 1;

  // Lays out and shows the map for the star total in force.
  void BuildMapUI();
  // Starts a puzzle of the level.
  void StartPuzzle(int32_t level);
  // The first level's button for the three sowing steps of the tutorial; otherwise the back
  // button, on the way back to where the step's control is.
  void CheckGuideMaskUI(int guide) override;
  void Start() override;

  // The highest level the star total unlocks among levelCount levels; 0 at the least.
  static int32_t HighestUnlocked(int32_t stars, int32_t levelCount);
  // The map's entries into the game: the home screen's puzzle button and the puzzle's return
  // after a lost or abandoned level open the map.
  static void InstallEntries();
};

platform::Node* BuildMapUITemplate(platform::Node* parent);

}  // namespace ui
