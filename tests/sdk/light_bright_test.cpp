/*
 * Checks that the SDK's brightness switch reaches the platform's shared screen brightness through
 * the engine bridge: false dims to 0.01, true returns to the system default, and a second false
 * dims again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/host_bridge.h"
#include "platform/outside/screen_brightness.h"
#include "sdk/host/engine_host.h"
#include "sdk/host/sdk_host.h"
#include "sdk/zyl_global.h"
#include "tests/sdk/fake_host.h"

namespace {

// The SDK's call through the engine's own bridge to the host's window.
TEST(LightBrightTest, DimsTheWindowAndGivesItBackToTheSystem) {
  sdk_test::FakeHost host;
  platform::ScreenBrightness& brightness = platform::ScreenBrightness::Shared();
  platform::InstallScreenBrightness(platform::HostBridge::Shared(), brightness);
  sdk::SdkHost::SetBridge(std::make_shared<sdk::EngineBridge>());

  sdk::ZylGlobal::SetLightBright(false);
  EXPECT_FLOAT_EQ(brightness.Get(), 0.01f);
  sdk::ZylGlobal::SetLightBright(true);
  EXPECT_FLOAT_EQ(brightness.Get(), platform::ScreenBrightness::kSystemDefault);
  sdk::ZylGlobal::SetLightBright(false);
  EXPECT_FLOAT_EQ(brightness.Get(), 0.01f);

  // The bridge is static state that outlives this test body, so the engine bridge is swapped out
  // again.
  sdk::SdkHost::SetBridge(host.bridge);
  EXPECT_TRUE(host.errors.empty());
}

}  // namespace
