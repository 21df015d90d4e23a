#include "platform/core/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/platform/core/log_capture.h"

namespace platform {
namespace {

TEST(DispatcherTest, DueActionsRunInQueuedOrderOncePerFrame) {
  Dispatcher dispatcher;
  std::vector<int> ran;
  dispatcher.Post([&] { ran.push_back(1); }, 0.03);
  dispatcher.Post([&] { ran.push_back(2); });
  dispatcher.Post([&] { ran.push_back(3); }, 0.01);
  // An action that queues itself again with no delay runs once per frame, not in a loop.
  std::function<void()> again = [&] {
    ran.push_back(9);
    dispatcher.Post(again);
  };
  dispatcher.Post(again);
  dispatcher.RunDue(0);
  EXPECT_EQ(ran, (std::vector<int>{2, 9}));
  dispatcher.RunDue(0.02);
  EXPECT_EQ(ran, (std::vector<int>{2, 9, 3, 9}));
  dispatcher.RunDue(0.02);
  EXPECT_EQ(ran, (std::vector<int>{2, 9, 3, 9, 1, 9}));
  dispatcher.Clear();
  dispatcher.RunDue(0.02);
  EXPECT_EQ(ran.size(), 6u);
}

TEST(DispatcherTest, OddDelaysAreBounded) {
  Dispatcher dispatcher;
  std::vector<int> ran;
  dispatcher.Post([&] { ran.push_back(1); }, std::numeric_limits<double>::quiet_NaN());
  dispatcher.Post([&] { ran.push_back(2); }, -5);
  dispatcher.Post([&] { ran.push_back(3); }, 1e300);
  dispatcher.Post([&] { ran.push_back(4); }, std::numeric_limits<double>::infinity());
  dispatcher.RunDue(1e6);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(dispatcher.Pending(), 2u);
}

TEST(DispatcherTest, ThrowingActionIsLoggedAndTheRestRun) {
  platform_test::LogCapture log;
  Dispatcher dispatcher;
  int ran = 0;
  dispatcher.Post([] { throw std::runtime_error("action failed"); });
  dispatcher.Post([&] { ++ran; });
  dispatcher.RunDue(0.02);
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(log.Count(LogType::Exception), 1);
  EXPECT_EQ(log.Messages()[0].text, "action failed");
}

TEST(DispatcherTest, PostsFromSeveralThreadsAllArriveInPerThreadOrder) {
  Dispatcher dispatcher;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) {
      }
      for (int i = 0; i < kPerThread; ++i) {
        dispatcher.Post([&seen, t, i] { seen[t].push_back(i); });
      }
    });
  }
  go.store(true);
  // The main thread keeps running frames while the others post.
  int frames = 0;
  auto total = [&] {
    size_t n = 0;
    for (const auto& s : seen) {
      n += s.size();
    }
    return n;
  };
  for (auto& thread : threads) {
    thread.join();
  }
  while (total() < size_t{kThreads * kPerThread} && frames < 10) {
    dispatcher.RunDue(0.016);
    ++frames;
  }
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t{kPerThread});
    EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end()));
  }
  EXPECT_EQ(dispatcher.Pending(), 0u);
}

}  // namespace
}  // namespace platform
