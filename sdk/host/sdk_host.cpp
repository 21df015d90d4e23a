#include "sdk/host/sdk_host.h"

#include "sdk/host/standin_host_bridge.h"
#include "sdk/sdk_settings.h"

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
    slot = std::make_shared<MemoryPreferences>();
  }
  return *slot;
}

HostBridge& SdkHost::Bridge() {
  auto& slot = Installed().bridge;
  if (!slot) {
    StandinHostBridge::Options options;
    options.channel = SdkSettings::Current().channel;
    options.bundleId = SdkSettings::Current().bundleId;
    slot = std::make_shared<StandinHostBridge>(options);
  }
  return *slot;
}

TextResources& SdkHost::Resources() {
  auto& slot = Installed().resources;
  if (!slot) {
    slot = std::make_shared<FolderTextResources>(FolderTextResources::DefaultRoot());
  }
  return *slot;
}

HttpTransport& SdkHost::Http() {
  auto& slot = Installed().http;
  if (!slot) {
    slot = MakeCurlTransport();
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
