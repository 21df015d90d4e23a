#pragma once

#include <functional>
#include <memory>

#include "sdk/zyl_enum.h"

namespace sdk {

// The start-up delegate: the game derives from it and starts itself in OnAwoken.
class ZylSettingDelegate {
 public:
  virtual ~ZylSettingDelegate() = default;
  virtual void OnAwoken() = 0;
};

// The settings component of the start scene. Awake (once, when the start scene loads) gives the
// configuration the login state's privacy answer (for the device id), sets up the
// configuration, switches the log by the debug flag, starts the debug console, sets the frame
// rate, selects the server environment and calls the delegate.
class ZylSetting {
 public:
  bool ShowDebug = false;
  ZylEnum::ServerType Url = ZylEnum::ServerType::Dev;
  bool DeleteUser = false;
  ZylEnum::LanguageType Language = ZylEnum::LanguageType::Key;
  int TargetFPS = 60;
  std::shared_ptr<ZylSettingDelegate> zylSetting;

  // The engine parts the wake-up drives: the debug console (skipped when unset) and the frame
  // rate (the running application's when unset).
  std::function<void(bool)> initDebugConsole;
  std::function<void(int)> setTargetFrameRate;

  void Awake();
};

}  // namespace sdk
