#include "game/startup/engine_services.h"

#include "platform/core/host_bridge.h"
#include "platform/core/host_plugins.h"
#include "platform/outside/screen_brightness.h"

namespace game {

void InstallEngineServices(const std::optional<std::string>& channel) {
  platform::HostBridge& bridge = platform::HostBridge::Shared();
  platform::InstallHostPlugins(bridge, platform::ResolveChannel(channel),
                               platform::SignInStandIn::Shared());
  platform::InstallScreenBrightness(bridge, platform::ScreenBrightness::Shared());
}

}  // namespace game
