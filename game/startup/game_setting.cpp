/*
 * Carries the scene's two settings into the logger and the engine before InitGame runs, so that
 * the game starts under them.
 */
#include "game/startup/game_setting.h"

#include "backend/log/logger.h"
#include "game/startup/game_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"

namespace game {

void ZylSetting::OnAwoken() {
  platform::EngineLog::Log("ZylSetting初始化完毕，开始游戏设置初始化");
  backend::Logger::LogToFile = LogToFile;
  // Without an application the time scale is skipped.
  if (platform::Application::Exists()) {
    platform::Application::Current().SetTimeScale(TimeScale);
  }
  backend::Logger::GetLogger();
  GameManager::InitGame();
}

}  // namespace game
