#pragma once

#include <mutex>
#include <string_view>

#include "platform/core/host_bridge.h"
#include "platform/core/result.h"

namespace platform {

// The host window's screen brightness: kSystemDefault (-1), the system's own setting, or a level
// from 0 (darkest) to 1. The desktop window is never dimmed; the stand-in keeps the value that
// the game asked for, for whoever reads it. Any thread.
class ScreenBrightness {
 public:
  static constexpr float kSystemDefault = -1;

  static ScreenBrightness& Shared();

  float Get() const;
  // kSystemDefault or a level in [0, 1]; anything else is refused and changes nothing.
  Status Set(float brightness);

 private:
  mutable std::mutex mutex_;
  float brightness_ = kSystemDefault;
};

// The window attributes as the host bridge reaches them: kWindowClass.kSetScreenBrightness
// (activity, level) sets the brightness, the level written as decimal text ("-1", "0.01"), since
// the bridge's values carry no fractions. The host applies it on its UI thread, which on this
// desktop host is the main thread the call runs on; a level that is not a number of the range is
// logged as an error and changes nothing. brightness must outlive the bridge's use.
inline constexpr std::string_view kWindowClass = "android.view.Window";
inline constexpr std::string_view kSetScreenBrightness = "setScreenBrightness";
void InstallScreenBrightness(HostBridge& bridge, ScreenBrightness& brightness);

}  // namespace platform
