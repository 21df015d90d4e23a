// What farm puts on the host bridge before the SDK's first use, reached through the SDK's own
// calls over the engine's bridge.
#include "game/startup/engine_services.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/outside/screen_brightness.h"
#include "sdk/host/engine_host.h"
#include "sdk/host/sdk_host.h"
#include "sdk/zyl_global.h"

namespace {

TEST(EngineServicesTest, TheSdkReachesTheChannelAndTheWindowsBrightness) {
  game::InstallEngineServices(std::string("Android_TapTap"));
  sdk::SdkHost::SetBridge(std::make_shared<sdk::EngineBridge>());
  EXPECT_EQ(sdk::ZylGlobal::GetChannel(), "Android_TapTap");
  platform::ScreenBrightness& brightness = platform::ScreenBrightness::Shared();
  sdk::ZylGlobal::SetLightBright(false);
  EXPECT_FLOAT_EQ(brightness.Get(), 0.01f);
  sdk::ZylGlobal::SetLightBright(true);
  EXPECT_FLOAT_EQ(brightness.Get(), platform::ScreenBrightness::kSystemDefault);
  game::InstallEngineServices(std::nullopt);
}

}  // namespace
