#include "platform/outside/rewarded_ad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Event = RewardedAdClient::Event;

// Collects events and the thread they came on.
class Events {
 public:
  RewardedAdClient::Listener Listener() {
    return [this](Event e, const std::string&) {
      std::lock_guard lock(mutex_);
      events_.push_back(e);
      threads_.push_back(std::this_thread::get_id());
      changed_.notify_all();
    };
  }
  std::vector<Event> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return events_.size() >= count; });
    return events_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::vector<std::thread::id> threads_;
};

TEST(StandinRewardedAd, WatchedAdRewardsThenClosesOnItsOwnThread) {
  Events events;
  StandinRewardedAd ad;
  ad.SetListener(events.Listener());
  ad.Load("unit");
  EXPECT_TRUE(ad.IsLoaded());
  ad.Show();
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_EQ(events.WaitFor(4),
            (std::vector<Event>{Event::Loaded, Event::Opened, Event::Rewarded, Event::Closed}));
  for (auto id : events.threads()) {
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(StandinRewardedAd, ClosedEarlyGivesNoRewardAndAShowWithoutAdFails) {
  Events events;
  StandinRewardedAd ad;
  ad.SetListener(events.Listener());
  ad.Show();
  ad.Load("unit");
  ad.SetNextOutcome(StandinRewardedAd::Outcome::CloseEarly);
  ad.Show();
  ad.SetLoadSucceeds(false);
  ad.Load("unit");
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_EQ(events.WaitFor(5), (std::vector<Event>{Event::LoadFailed, Event::Loaded, Event::Opened,
                                                   Event::Closed, Event::LoadFailed}));
}

}  // namespace
}  // namespace platform
