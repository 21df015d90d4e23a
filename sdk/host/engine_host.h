#pragma once

#include "sdk/host/host_bridge.h"
#include "sdk/host/http_transport.h"
#include "sdk/host/preferences.h"

namespace sdk {

// The engine's services behind the SDK's small interfaces: its preference store, its host
// bridge with the device facts, and its HTTP client. SdkHost uses these unless others are
// installed.
class EnginePreferences : public PreferenceStore {
 public:
  bool HasKey(const std::string& key) override;
  std::optional<int32_t> GetInt(const std::string& key) override;
  void SetInt(const std::string& key, int32_t value) override;
  std::optional<std::string> GetString(const std::string& key) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
};

// The engine's bridge answers as Android. Its plug-in classes are the host's: the program
// installs them (with the channel string) before the SDK's first use.
class EngineBridge : public HostBridge {
 public:
  HostPlatform Platform() override { return HostPlatform::Android; }
  HostValue CallStatic(const std::string& className, const std::string& method,
                       const std::vector<HostValue>& args) override;
  std::string SystemLanguage() override;
  std::string DeviceUniqueIdentifier() override;
  std::string AppVersion() override;
  std::string BundleIdentifier() override;
  void OpenURL(const std::string& url) override;
};

class EngineHttp : public HttpTransport {
 public:
  std::shared_ptr<HttpExchange> Send(HttpRequest request) override;
};

}  // namespace sdk
