#pragma once

#include <functional>
#include <vector>

#include "game/mission/mission_config.h"
#include "platform/screen/component.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace game {
class MissionData;
}

namespace ui {

class ItemUI;
class MissionsUI;
class TextBT;
class ZylProgressUI;

// One mission row: its title, a progress bar, the rewards of the stage on display and one button
// whose meaning follows the row's state: claim, go to where the mission is done, or a disabled
// label. The row keeps the mission model's row it shows (valid until the model rebuilds the
// type; the missions panel builds its rows again whenever that happens while it is shown).
// Main thread only.
class MissionUI : public platform::Component {
 public:
  platform::Text* title = nullptr;
  ZylProgressUI* progressUI = nullptr;
  TextBT* button = nullptr;
  platform::Node* itemParent = nullptr;
  std::vector<ItemUI*> items;  // reused, grown on demand
  game::MissionData* missionData = nullptr;
  game::MissionType type = game::MissionNone;
  MissionsUI* missionsUI = nullptr;
  std::function<void()> callBack;  // the claim

  void BuildMissionUI(game::MissionData* data, game::MissionType type,
                      std::function<void()> callBack);
  // The new-player form in one text; nothing shows it.
  void BuildMissionUINewPlayer(game::MissionData* data, std::function<void()> callBack);
  // The mission key's name translated, with the stage's target as its argument.
  std::string MissionTitle() const;
  // The button's action: a go-to for an incomplete mission, otherwise the claim.
  void TryCompleteMission();
};

constexpr const char* kMissionUITemplate = "Prefabs/UI/MissionUI";
constexpr float kMissionRowWidth = 650;
constexpr float kMissionRowHeight = 150;
// Registers the row's template (kMissionRowWidth x kMissionRowHeight) on first use.
void RegisterMissionUITemplate();

}  // namespace ui
