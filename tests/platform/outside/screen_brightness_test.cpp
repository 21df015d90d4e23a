#include <gtest/gtest.h>

#include "platform/outside/screen_brightness.h"
#include "tests/platform/core/log_capture.h"

namespace platform {
namespace {

TEST(ScreenBrightness, TheWindowTakesTheSystemDefaultOrALevelOfTheRange) {
  struct Case {
    std::vector<HostValue> args;
    float after;  // from a brightness of 0.5
    bool refused;
  };
  const HostObject activity = HostBridge::CurrentActivity();
  const std::vector<Case> cases = {
      {{activity, std::string("-1")}, -1, false},
      {{activity, std::string("0.01")}, 0.01f, false},
      {{activity, std::string("0")}, 0, false},
      {{activity, std::string("1")}, 1, false},
      {{activity, std::string("1.5")}, 0.5f, true},
      {{activity, std::string("-0.5")}, 0.5f, true},
      {{activity, std::string("nan")}, 0.5f, true},
      {{activity, std::string("0.2 ")}, 0.5f, true},
      {{activity, std::string("")}, 0.5f, true},
      {{activity, int32_t{1}}, 0.5f, true},
      {{std::string("0.2")}, 0.5f, true},
      {{std::string("no activity"), std::string("0.2")}, 0.5f, true},
  };
  HostBridge bridge([](std::function<void()> action) { action(); });
  ScreenBrightness brightness;
  EXPECT_EQ(brightness.Get(), ScreenBrightness::kSystemDefault);
  InstallScreenBrightness(bridge, brightness);
  for (size_t i = 0; i < cases.size(); ++i) {
    platform_test::LogCapture log;
    ASSERT_TRUE(brightness.Set(0.5f).ok());
    bridge.CallStatic(kWindowClass, kSetScreenBrightness, cases[i].args);
    EXPECT_FLOAT_EQ(brightness.Get(), cases[i].after) << "case " << i;
    EXPECT_EQ(log.Count(LogType::Error), cases[i].refused ? 1 : 0) << "case " << i;
  }
}

}  // namespace
}  // namespace platform
