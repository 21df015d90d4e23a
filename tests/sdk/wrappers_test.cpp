// The outside-service wrappers over the engine's stand-ins, which record what they were asked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/application.h"
#include "platform/outside/recording_clients.h"
#include "platform/outside/rewarded_ad.h"
#include "sdk/host/sdk_host.h"
#include "sdk/zyl_ad.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_crash_report.h"
#include "sdk/zyl_rate.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_server.h"
#include "tests/sdk/fake_host.h"

namespace {

using platform::RecordedCall;
using platform::StandinRewardedAd;

// Frames of the application until done holds (the ad client answers from its own thread).
bool RunUntil(platform::Application& app, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.RunFrame(1.0 / 60);
  }
  return true;
}

size_t Count(const std::vector<RecordedCall>& calls, const std::string& operation) {
  size_t n = 0;
  for (const RecordedCall& call : calls) {
    n += call.operation == operation ? 1 : 0;
  }
  return n;
}

std::vector<std::string> Operations(const std::vector<RecordedCall>& calls) {
  std::vector<std::string> out;
  for (const RecordedCall& call : calls) {
    out.push_back(call.operation);
  }
  return out;
}

// One run of the process holds one ad wrapper, so its whole life is one test.
TEST(ZylAD, StartsOnceLoadsForThePlayerAndAnswersEachShowOnce) {
  sdk_test::FakeHost host;
  sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
  platform::Application app;
  auto client = std::make_shared<StandinRewardedAd>();
  client->SetInEuropeanUnion(true);
  sdk::ZylAD::SetClient(client);
  std::vector<std::string> order;
  sdk::ZylAD::WillShowAds.Add([&] { order.push_back("will"); });
  const int post = sdk::ZylAD::PostShowAds.Add([&] { order.push_back("post"); });

  sdk::ZylAD::Init("app-id", "0123456789abcdef0123456789abcdef", "placement-1", "");
  sdk::ZylAD::Init("app-id", "0123456789abcdef0123456789abcdef", "placement-2", "scene-7");
  // (The location's answer, and with it the consent dialog, may come at any time after.)
  std::vector<std::string> started = Operations(client->calls());
  started.resize(3);
  EXPECT_EQ(started, (std::vector<std::string>{"SetLogDebug", "GetUserLocation", "Start"}));
  EXPECT_EQ(Count(client->calls(), "Start"), 1u) << "the client is started once";
  EXPECT_EQ(client->calls()[0].arguments, std::vector<std::string>{"false"})
      << "the client's debug log follows the build";
  EXPECT_EQ(client->calls()[2].arguments,
            (std::vector<std::string>{"app-id", "0123456789abcdef0123456789abcdef"}));

  // A user in the European Union whose choice is unknown gets the client's consent dialog.
  ASSERT_TRUE(RunUntil(app, [&] { return Count(client->calls(), "ShowConsentDialog") == 1; }));

  // No automatic loading before a player id is stored.
  app.RunFrames(3, 1.0 / 60);
  EXPECT_EQ(Count(client->calls(), "AddAutoLoad"), 0u);
  bool answered = false;
  sdk::ZylAD::Show([&](bool) { answered = true; });
  EXPECT_FALSE(answered);
  EXPECT_TRUE(order.empty()) << "nothing to show";

  sdk::ZylSDK::PlayerID(5);
  ASSERT_TRUE(RunUntil(app, [&] { return sdk::ZylAD::IsLoaded(); }));
  ASSERT_TRUE(RunUntil(app, [&] { return Count(client->calls(), "SetCustomData") >= 2; }))
      << "the custom data is set again at each load";
  const std::vector<RecordedCall> calls = client->calls();
  EXPECT_EQ(calls[3].operation, "ShowConsentDialog");
  EXPECT_EQ(calls[4],
            (RecordedCall{"SetCustomData", {"placement-2", "UserExtraData=Dev", "UserId=5"}}))
      << "the second Init's placement";
  EXPECT_EQ(calls[5].operation, "SetListener");
  EXPECT_EQ(calls[6], (RecordedCall{"AddAutoLoad", {"placement-2"}}));

  // Watched to the end: one answer, true, after PostShowAds; the close that follows finds none.
  std::vector<bool> results;
  auto record = [&](bool rewarded) {
    order.push_back("callback");
    results.push_back(rewarded);
  };
  sdk::ZylAD::Show(record);
  EXPECT_EQ(order, std::vector<std::string>{"will"});
  ASSERT_TRUE(RunUntil(app, [&] { return !results.empty() && sdk::ZylAD::IsLoaded(); }));
  app.RunFrames(5, 1.0 / 60);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(order, (std::vector<std::string>{"will", "post", "callback"}));
  const std::vector<RecordedCall> shown = client->calls();
  EXPECT_EQ(shown[shown.size() - 3], (RecordedCall{"EnterScenario", {"placement-2", "scene-7"}}));
  EXPECT_EQ(shown[shown.size() - 2], (RecordedCall{"ShowWith", {"Scenario=scene-7"}}));

  // Closed early: one answer, false.
  results.clear();
  client->SetNextOutcome(StandinRewardedAd::Outcome::CloseEarly);
  sdk::ZylAD::Show(record);
  ASSERT_TRUE(RunUntil(app, [&] { return !results.empty() && sdk::ZylAD::IsLoaded(); }));
  app.RunFrames(5, 1.0 / 60);
  EXPECT_EQ(results, std::vector<bool>{false});

  // A close reported twice still answers once.
  results.clear();
  sdk::ZylAD::PostShowAds.Remove(post);
  client->SetNextOutcome(StandinRewardedAd::Outcome::CloseEarlyReportedTwice);
  sdk::ZylAD::Show(record);
  ASSERT_TRUE(RunUntil(app, [&] { return !results.empty() && sdk::ZylAD::IsLoaded(); }));
  app.RunFrames(5, 1.0 / 60);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(std::count(order.begin(), order.end(), "post"), 2) << "a removed handler is not run";
}

TEST(ZylAD, TheIdentifierPromptIsAskedForOnce) {
  sdk_test::FakeHost host;
  EXPECT_TRUE(sdk::ZylAD::IsReqIDFA());
  EXPECT_EQ(host.prefs->GetInt(sdk::ZylAD::kIDFA), 1);
  EXPECT_FALSE(sdk::ZylAD::IsReqIDFA());
  EXPECT_TRUE(sdk::ZylAD::IsAdsAble());
}

TEST(ZylAnalyticsAndCrashReport, StartTheirClients) {
  sdk_test::FakeHost host;
  auto analytics = std::make_shared<platform::RecordingAnalytics>();
  sdk::ZylAnalytics::SetClient(analytics);
  sdk::ZylAnalytics::Init("0123456789abcdef01234567");
  EXPECT_EQ(analytics->calls(),
            (std::vector<RecordedCall>{{"Start", {"0123456789abcdef01234567", "Android_Google"}},
                                       {"SetLogEnabled", {"false"}}}));

  auto crashes = std::make_shared<platform::RecordingCrashReports>();
  sdk::ZylCrashReport::SetClient(crashes);
  sdk::ZylCrashReport::InitZylCrashReport("crash-app");
  sdk::ZylCrashReport::InitZylCrashReport("crash-app");
  EXPECT_EQ(crashes->calls(), (std::vector<RecordedCall>{{"SetDebugMode", {"false"}},
                                                         {"SetAutoReportLevel", {"error"}},
                                                         {"Start", {"crash-app"}}}))
      << "started once";
  EXPECT_TRUE(sdk::ZylCrashReport::isInit);
}

TEST(ZylRate, MarksTheRatingAndOpensTheStoreExceptOnIOS) {
  struct Case {
    const char* channel;
    bool opens;
  } cases[] = {{"Android_Google", true}, {"IOS", false}};
  for (const Case& c : cases) {
    sdk_test::FakeHost host;
    host.bridge->channel = c.channel;
    host.Reconfigure();
    EXPECT_FALSE(sdk::ZylRate::Rated());
    sdk::ZylRate::AskForRate();
    EXPECT_TRUE(sdk::ZylRate::Rated()) << c.channel;
    EXPECT_EQ(host.prefs->GetInt(sdk::ZylRate::kRate), 1);
    EXPECT_EQ(host.bridge->opened.size(), c.opens ? 1u : 0u) << c.channel;
    if (c.opens) {
      EXPECT_EQ(host.bridge->opened[0], sdk::ZylConfig::RateURL());
    }
    sdk::ZylRate::Rated(false);
    EXPECT_FALSE(sdk::ZylRate::Rated());
  }
}

}  // namespace
