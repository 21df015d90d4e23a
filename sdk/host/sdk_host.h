#pragma once

#include <memory>

#include "sdk/host/host_bridge.h"
#include "sdk/host/http_transport.h"
#include "sdk/host/preferences.h"
#include "sdk/host/text_resources.h"

namespace sdk {

// Where the SDK finds the engine's services: the preference store, the host bridge, text
// resources and the HTTP client. Install the engine's before the first use of any SDK class;
// whatever is not installed gets the engine's own (its preference store, host bridge, resources
// and HTTP client). Main thread only.
class SdkHost {
 public:
  static PreferenceStore& Preferences();
  static HostBridge& Bridge();
  static TextResources& Resources();
  static HttpTransport& Http();

  static void SetPreferences(std::shared_ptr<PreferenceStore> store);
  static void SetBridge(std::shared_ptr<HostBridge> bridge);
  static void SetResources(std::shared_ptr<TextResources> resources);
  static void SetHttp(std::shared_ptr<HttpTransport> transport);
};

}  // namespace sdk
