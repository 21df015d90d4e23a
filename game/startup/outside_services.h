#pragma once

// The outside services the start-up starts (analytics, crash reports, rewarded ads) with this
// build's ids and keys, and the analytics events of the start-up. The ids are build settings
// (CMake cache variables FARM_ANALYTICS_APP_KEY, FARM_CRASH_APP_ID_*, FARM_AD_*); the engine
// layer's stand-in clients record what they are given and send nothing. Main thread.

#include <string>

#include "sdk/zyl_enum.h"

namespace game::OutsideServices {

// Analytics, with the analytics app key: the first step of the game's start.
void StartAnalytics();
// Crash reports and the ad client, once the review configuration is in. On iPhone the ad
// client starts only outside review, after the advertising-identifier prompt.
void StartCrashReportsAndAds();
// The ad scenario of a channel ("" for a channel without one).
std::string AdSceneId(sdk::ZylEnum::ChannelType channel);
// An analytics event without parameters.
void LogEvent(const std::string& name);

}  // namespace game::OutsideServices
