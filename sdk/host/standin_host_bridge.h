#pragma once

#include <string>

#include "sdk/host/host_bridge.h"

namespace sdk {

// The host bridge of a desktop run: answers as Android, with the channel string of the build
// from a setting and the language from the process locale. The social sign-in classes are not
// present here (their calls give Kind::None); the engine's bridge supplies them.
class StandinHostBridge : public HostBridge {
 public:
  struct Options {
    std::string channel;         // what "GetChannel" answers
    std::string systemLanguage;  // empty: from LANG / LC_ALL
    std::string deviceId;        // empty: from /etc/machine-id
    std::string appVersion;      // empty: the build's version
    std::string bundleId;        // empty: the build's bundle identifier
  };
  explicit StandinHostBridge(Options options);

  HostPlatform Platform() override { return HostPlatform::Android; }
  HostValue CallStatic(const std::string& className, const std::string& method,
                       const std::vector<HostValue>& args) override;
  std::string SystemLanguage() override;
  std::string DeviceUniqueIdentifier() override;
  std::string AppVersion() override;
  std::string BundleIdentifier() override;
  // Only logs the link: a desktop run has no browser to hand it to.
  void OpenURL(const std::string& url) override;

  // Maps a POSIX locale name ("zh_CN.UTF-8") to the engine's language name.
  static std::string LanguageFromLocale(const std::string& locale);

 private:
  Options options_;
};

}  // namespace sdk
