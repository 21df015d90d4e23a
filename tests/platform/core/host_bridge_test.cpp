#include "platform/core/host_bridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/boot_clock.h"
#include "platform/core/dispatcher.h"
#include "platform/core/host_plugins.h"
#include "tests/platform/core/log_capture.h"

namespace platform {
namespace {

// A bridge with this host's plug-ins, delivering on a dispatcher that the test steps.
class HostBridgeTest : public ::testing::Test {
 protected:
  HostBridgeTest()
      : bridge_([this](std::function<void()> action) { dispatcher_.Post(std::move(action)); }) {
    InstallHostPlugins(bridge_, "DebugAndroid_TapTap", signIn_);
  }

  std::vector<HostValue> Activity() const { return {HostBridge::CurrentActivity()}; }

  platform_test::LogCapture log_;
  Dispatcher dispatcher_;
  SignInStandIn signIn_;
  HostBridge bridge_;
};

TEST_F(HostBridgeTest, NativeClassAnswersChannelAndBootClock) {
  EXPECT_EQ(bridge_.CallStatic<std::string>("com.Zyl.Native", "GetChannel", Activity(), ""),
            "DebugAndroid_TapTap");
  const int32_t before = ElapsedRealtimeSeconds();
  const int32_t uptime = bridge_.CallStatic<int32_t>("com.Zyl.Native", "elapsedRealtime", {}, -1);
  EXPECT_GE(uptime, before);
  EXPECT_LE(uptime, ElapsedRealtimeSeconds());
  EXPECT_GT(uptime, 0);
}

TEST_F(HostBridgeTest, UnknownCallIsLoggedAndAnswersNothing) {
  const HostValue answer = bridge_.CallStatic("com.Zyl.Native", "NoSuchMethod");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(answer));
  EXPECT_EQ(log_.Count(LogType::Error), 1);
  EXPECT_EQ(bridge_.CallStatic<bool>("com.Other", "x", {}, true), true);
}

TEST_F(HostBridgeTest, SignInAnswersArriveOnTheMainThreadAsScripted) {
  std::vector<std::string> received;
  bridge_.SetReceiver("ZylSDKWXLogin", "WXLoginCallback",
                      [&](const std::string& code) { received.push_back("wx:" + code); });
  bridge_.SetReceiver("ZylSDKGoogleLogin", "GoogleLoginCallback",
                      [&](const std::string& token) { received.push_back("google:" + token); });

  const struct {
    std::string wx;
    std::string google;
  } scripts[] = {{"code-1", "token-1"}, {"", ""}};
  for (const auto& script : scripts) {
    received.clear();
    signIn_.SetWeChatAnswer(script.wx);
    signIn_.SetGoogleAnswer(script.google);
    bridge_.CallStatic("com.Zyl.WX", "LoginWX", Activity());
    bridge_.CallStatic("com.Zyl.GoogleLogin", "LoginGoogle",
                       {HostBridge::CurrentActivity(), std::string("server-id")});
    EXPECT_TRUE(received.empty()) << "answers come later, not inside the call";
    dispatcher_.RunDue(0.016);
    EXPECT_EQ(received, (std::vector<std::string>{"wx:" + script.wx, "google:" + script.google}));
  }
  bridge_.CallStatic("com.Zyl.GoogleLogin", "SignoutGoogle",
                     {HostBridge::CurrentActivity(), std::string("server-id")});
  EXPECT_EQ(signIn_.Calls(),
            (std::vector<std::string>{"LoginWX", "LoginGoogle server-id", "LoginWX",
                                      "LoginGoogle server-id", "SignoutGoogle server-id"}));
  signIn_.SetWeChatInstalled(false);
  EXPECT_FALSE(bridge_.CallStatic<bool>("com.Zyl.WX", "isWXInstalled", Activity(), true));
}

TEST_F(HostBridgeTest, MessagesFromOtherThreadsAreDeliveredOnTheMainThread) {
  std::vector<std::thread::id> deliveredOn;
  bridge_.SetReceiver("Obj", "Method", [&](const std::string&) {
    deliveredOn.push_back(std::this_thread::get_id());
  });
  std::thread host([&] {
    for (int i = 0; i < 3; ++i) {
      bridge_.SendMessage("Obj", "Method", std::to_string(i));
    }
  });
  host.join();
  bridge_.SendMessage("Nobody", "Method", "x");
  dispatcher_.RunDue(0.016);
  ASSERT_EQ(deliveredOn.size(), 3u);
  for (const auto& id : deliveredOn) {
    EXPECT_EQ(id, std::this_thread::get_id());
  }
  EXPECT_EQ(log_.Count(LogType::Warning), 1) << "a message without receiver is logged";
}

TEST(HostBridgeApplicationTest, DefaultBridgeDeliversThroughTheApplication) {
  Application app;
  HostBridge bridge;
  std::string got;
  bridge.SetReceiver("A", "B", [&](const std::string& argument) { got = argument; });
  bridge.SendMessage("A", "B", "hello");
  EXPECT_TRUE(got.empty());
  app.RunFrame(0.016);
  EXPECT_EQ(got, "hello");
}

TEST(ChannelTest, CommandLineThenEnvironmentThenDebugDefault) {
  ::unsetenv("FARM_CHANNEL");
  EXPECT_EQ(ResolveChannel(std::nullopt), "DebugAndroid_Google");
  ::setenv("FARM_CHANNEL", "Android_HYKB", 1);
  EXPECT_EQ(ResolveChannel(std::nullopt), "Android_HYKB");
  EXPECT_EQ(ResolveChannel(std::string("Android_4399")), "Android_4399");
  EXPECT_EQ(ResolveChannel(std::string("")), "") << "an explicit empty channel stays empty";
  ::unsetenv("FARM_CHANNEL");
}

}  // namespace
}  // namespace platform
