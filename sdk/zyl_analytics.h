#pragma once

#include <memory>
#include <string>

namespace platform {
class AnalyticsClient;
}

namespace sdk {

// Starts the analytics client. Main thread.
class ZylAnalytics {
 public:
  // Starts the client with the app key and the channel's name, its own log switched off.
  static void Init(const std::string& appKey);

  // The client in use: the recording stand-in unless another is set.
  static void SetClient(std::shared_ptr<platform::AnalyticsClient> client);
  static platform::AnalyticsClient& Client();
};

}  // namespace sdk
