#include "platform/core/engine_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/platform/core/log_capture.h"

namespace platform {
namespace {

using platform_test::LogCapture;

TEST(EngineLogTest, EveryHookReceivesTextStackAndType) {
  LogCapture first;
  LogCapture second;
  EngineLog::Log("plain");
  EngineLog::Warning("careful");
  EngineLog::Error("broken");
  EngineLog::Exception("thrown", "at frame 1");
  for (const LogCapture* capture : {&first, &second}) {
    const auto messages = capture->Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].type, LogType::Log);
    EXPECT_EQ(messages[1].type, LogType::Warning);
    EXPECT_EQ(messages[2].text, "broken");
    EXPECT_EQ(messages[2].type, LogType::Error);
    EXPECT_EQ(messages[3].text, "thrown");
    EXPECT_EQ(messages[3].stackTrace, "at frame 1");
    EXPECT_EQ(messages[3].type, LogType::Exception);
  }
}

TEST(EngineLogTest, SwitchedOffNothingReachesAHook) {
  LogCapture capture;
  EngineLog::SetEnabled(false);
  EngineLog::Log("a");
  EngineLog::Error("b");
  EngineLog::Exception("c", "d");
  EXPECT_FALSE(EngineLog::Enabled());
  EngineLog::SetEnabled(true);
  EngineLog::Log("e");
  const auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "e");
}

TEST(EngineLogTest, HookThatLogsDoesNotReceiveItsOwnMessageAndRemovedHookIsSilent) {
  LogCapture capture;
  int calls = 0;
  const int id = EngineLog::AddHook([&](std::string_view text, std::string_view, LogType) {
    ++calls;
    EngineLog::Warning(std::string("seen ") + std::string(text));
  });
  EngineLog::Error("x");
  EngineLog::RemoveHook(id);
  EngineLog::Error("y");
  EXPECT_EQ(calls, 1);
  const auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, "x");
  EXPECT_EQ(messages[1].text, "seen x");
  EXPECT_EQ(messages[2].text, "y");
}

TEST(EngineLogTest, HooksThatLogEachOtherDoNotRecurseWithoutEnd) {
  LogCapture capture;
  const int a = EngineLog::AddHook(
      [](std::string_view, std::string_view, LogType) { EngineLog::Log("from a"); });
  const int b = EngineLog::AddHook(
      [](std::string_view, std::string_view, LogType) { EngineLog::Log("from b"); });
  EngineLog::Error("start");
  EngineLog::RemoveHook(a);
  EngineLog::RemoveHook(b);
  // start reaches a (which logs "from a", seen by b, which logs "from b"), then b.
  EXPECT_LE(capture.Messages().size(), 5u);
  EXPECT_GE(capture.Messages().size(), 3u);
}

TEST(EngineLogTest, LoggingFromSeveralThreadsDeliversEveryMessage) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) {
        EngineLog::Log("line");
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(capture.Count(LogType::Log), 2000);
}

}  // namespace
}  // namespace platform
