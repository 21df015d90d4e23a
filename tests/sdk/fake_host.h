#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/host/host_bridge.h"
#include "sdk/host/preferences.h"
#include "sdk/host/sdk_log.h"

namespace sdk_test {

// A host bridge whose answers a test sets.
class FakeBridge : public sdk::HostBridge {
 public:
  sdk::HostPlatform platform = sdk::HostPlatform::Android;
  std::string channel = "Android_Google";
  std::string language = "English";
  std::string deviceId = "device-0001";
  std::string version = "1.0.1";
  std::string bundle = "com.sorrelgrove.farm";
  std::vector<std::string> opened;

  sdk::HostPlatform Platform() override { return platform; }
  sdk::HostValue CallStatic(const std::string& className, const std::string& method,
                            const std::vector<sdk::HostValue>& args) override;
  std::string SystemLanguage() override { return language; }
  std::string DeviceUniqueIdentifier() override { return deviceId; }
  std::string AppVersion() override { return version; }
  std::string BundleIdentifier() override { return bundle; }
  void OpenURL(const std::string& url) override { opened.push_back(url); }
};

// A fresh SDK world for one test: a fake bridge, empty preferences, default settings, the
// configuration set up again and the HTTP client's state back at its start values. Log lines
// are collected instead of printed.
struct FakeHost {
  std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
  std::shared_ptr<sdk::MemoryPreferences> prefs = std::make_shared<sdk::MemoryPreferences>();
  std::vector<std::string> logs;
  std::vector<std::string> errors;

  FakeHost();
  ~FakeHost();
  // Runs the configuration's set-up again with the bridge and preferences as they are now.
  void Reconfigure();
  bool Logged(const std::string& fragment) const;
};

}  // namespace sdk_test
