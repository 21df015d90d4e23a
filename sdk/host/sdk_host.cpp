#include "sdk/host/sdk_host.h"

#include "sdk/host/engine_host.h"

namespace sdk {
namespace {

struct Slots {
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<HostBridge> bridge;
  std::shared_ptr<TextResources> resources;
  std::shared_ptr<HttpTransport> http;
};

Slots& Installed() {
  static Slots slots;
  return slots;
}

}  // namespace

PreferenceStore& SdkHost::Preferences() {
  auto& slot = Installed().preferences;
  if (!slot) {
    slot = std::make_shared<EnginePreferences>();
  }
  return *slot;
}

HostBridge& SdkHost::Bridge() {
  auto& slot = Installed().bridge;
  if (!slot) {
    slot = std::make_shared<EngineBridge>();
  }
  return *slot;
}

TextResources& SdkHost::Resources() {
  auto& slot = Installed().resources;
  if (!slot) {
    slot = std::make_shared<EngineResources>();
  }
  return *slot;
}

HttpTransport& SdkHost::Http() {
  auto& slot = Installed().http;
  if (!slot) {
    slot = std::make_shared<EngineHttp>();
  }
  return *slot;
}

void SdkHost::SetPreferences(std::shared_ptr<PreferenceStore> store) {
  Installed().preferences = std::move(store);
}
void SdkHost::SetBridge(std::shared_ptr<HostBridge> bridge) {
  Installed().bridge = std::move(bridge);
}
void SdkHost::SetResources(std::shared_ptr<TextResources> resources) {
  Installed().resources = std::move(resources);
}
void SdkHost::SetHttp(std::shared_ptr<HttpTransport> transport) {
  Installed().http = std::move(transport);
}

}  // namespace sdk
