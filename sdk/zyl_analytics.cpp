#include "sdk/zyl_analytics.h"

#include "platform/outside/recording_clients.h"
#include "sdk/zyl_config.h"

namespace sdk {
namespace {

std::shared_ptr<platform::AnalyticsClient>& Slot() {
  static std::shared_ptr<platform::AnalyticsClient> client;
  return client;
}

}  // namespace

void ZylAnalytics::SetClient(std::shared_ptr<platform::AnalyticsClient> client) {
  Slot() = std::move(client);
}

platform::AnalyticsClient& ZylAnalytics::Client() {
  if (!Slot()) {
    Slot() = std::make_shared<platform::RecordingAnalytics>();
  }
  return *Slot();
}

void ZylAnalytics::Init(const std::string& appKey) {
  Client().Start(appKey, ZylConfig::AndroidChannelName());
  Client().SetLogEnabled(false);
}

}  // namespace sdk
