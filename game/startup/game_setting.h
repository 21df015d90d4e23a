#pragma once

#include "sdk/zyl_setting.h"

namespace game {

// The game's start-up delegate on the start scene's settings object: once the SDK's settings
// component has woken up it sets the log file and the time scale, makes the back end's logger
// and starts the game (GameManager::InitGame). Its two fields are the scene's settings.
class ZylSetting : public sdk::ZylSettingDelegate {
 public:
  bool LogToFile = false;  // the logger writes the day's file instead of its memory ring
  float TimeScale = 1;     // the engine's time scale

  void OnAwoken() override;
};

}  // namespace game
