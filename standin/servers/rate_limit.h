#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace standin {

// At most `limit` events per key (a peer address) within a sliding window, kept in memory.
// Any thread.
class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimit(size_t limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

  // Counts the event and says yes, or says no once the key had `limit` within the window.
  bool Allow(const std::string& key) {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    if (events_.size() > kKeysBeforeSweep) {
      Sweep(now);
    }
    std::deque<Clock::time_point>& times = events_[key];
    while (!times.empty() && now - times.front() >= window_) {
      times.pop_front();
    }
    if (times.size() >= limit_) {
      return false;
    }
    times.push_back(now);
    return true;
  }

 private:
  static constexpr size_t kKeysBeforeSweep = 4096;

  // Keys whose events have all left the window go, so that many peers cannot grow the map.
  void Sweep(Clock::time_point now) {
    for (auto it = events_.begin(); it != events_.end();) {
      if (it->second.empty() || now - it->second.back() >= window_) {
        it = events_.erase(it);
      } else {
        ++it;
      }
    }
  }

  const size_t limit_;
  const std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> events_;  // guarded by mutex_
};

}  // namespace standin
