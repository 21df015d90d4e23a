/*
 * Hands the ids compiled into the build to the SDK's analytics, crash-report and ad clients,
 * picking the set by the host platform. StartCrashReportsAndAds reads the channel and the review
 * flag from ZylConfig when it is called, so both must be settled by then; a later change does not
 * reach clients already started.
 */
#include "game/startup/outside_services.h"

#include "platform/outside/recording_clients.h"
#include "sdk/host/sdk_host.h"
#include "sdk/zyl_ad.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_crash_report.h"

namespace game::OutsideServices {
namespace {

using Channel = sdk::ZylEnum::ChannelType;

bool OnIPhone() {
  return sdk::SdkHost::Bridge().Platform() == sdk::HostPlatform::IPhone;
}

}  // namespace

void StartAnalytics() {
  sdk::ZylAnalytics::Init(FARM_ANALYTICS_APP_KEY);
}

void StartCrashReportsAndAds() {
  // Any platform other than iPhone takes the Android ids.
  const bool iPhone = OnIPhone();
  sdk::ZylCrashReport::InitZylCrashReport(iPhone ? FARM_CRASH_APP_ID_IOS
                                                 : FARM_CRASH_APP_ID_ANDROID);
  if (!iPhone) {
    sdk::ZylAD::Init(FARM_AD_APP_ID_ANDROID, FARM_AD_APP_KEY, FARM_AD_PLACEMENT_ANDROID,
                     AdSceneId(sdk::ZylConfig::Channel()));
  } else if (!sdk::ZylConfig::IsReview()) {
    sdk::ZylAD::ReqIDFA();
    sdk::ZylAD::Init(FARM_AD_APP_ID_IOS, FARM_AD_APP_KEY, FARM_AD_PLACEMENT_IOS, "");
  }
}

std::string AdSceneId(Channel channel) {
  switch (channel) {
    case Channel::Android_Google:
      return "scene_google";
    case Channel::Android_TapTap:
      return "scene_taptap";
    case Channel::Android_HYKB:
      return "scene_hykb";
    case Channel::Android_4399:
      return "scene_4399";
    case Channel::Android_Installr:
      return "scene_installr";
    // A channel that gains an ad scenario needs its own case above; until then it is treated as
    // one without.
    default:
      return "";
  }
}

void LogEvent(const std::string& name) {
  sdk::ZylAnalytics::Client().LogEvent(name, {});
}

}  // namespace game::OutsideServices
