#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace standin {

// One lock per player, so that one player's batches run one at a time and in order while other
// players' run beside them. A player's lock lives while someone holds or waits for it. A wait is
// bounded, so that one player's many batches at once cannot hold every worker.
class PlayerLocks {
 public:
  class Held {
   public:
    Held(PlayerLocks* locks, uint32_t pid, std::shared_ptr<std::timed_mutex> mutex,
         std::chrono::milliseconds wait)
        : locks_(locks), pid_(pid), mutex_(std::move(mutex)), lock_(*mutex_, wait) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
      if (lock_.owns_lock()) {
        lock_.unlock();
      }
      locks_->Forget(pid_, std::move(mutex_));
    }
    bool Owns() const { return lock_.owns_lock(); }

   private:
    PlayerLocks* locks_;
    uint32_t pid_;
    std::shared_ptr<std::timed_mutex> mutex_;
    std::unique_lock<std::timed_mutex> lock_;
  };

  // Waits at most `wait` for the player to be free; nullptr when it stayed busy.
  std::unique_ptr<Held> Lock(uint32_t pid, std::chrono::milliseconds wait) {
    std::shared_ptr<std::timed_mutex> mutex;
    {
      std::lock_guard lock(mutex_);
      std::shared_ptr<std::timed_mutex>& slot = locks_[pid];
      if (!slot) {
        slot = std::make_shared<std::timed_mutex>();
      }
      mutex = slot;
    }
    auto held = std::make_unique<Held>(this, pid, std::move(mutex), wait);
    return held->Owns() ? std::move(held) : nullptr;
  }

 private:
  void Forget(uint32_t pid, std::shared_ptr<std::timed_mutex> mutex) {
    std::lock_guard lock(mutex_);
    auto it = locks_.find(pid);
    mutex.reset();
    // Only the map's reference left: nobody holds or waits for it.
    if (it != locks_.end() && it->second.use_count() == 1) {
      locks_.erase(it);
    }
  }

  std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<std::timed_mutex>> locks_;  // guarded by mutex_
};

}  // namespace standin
