#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace standin {

// One lock per player, so that one player's batches run one at a time and in order while other
// players' run beside them. A player has at most one batch running and one waiting, and a wait
// is bounded: one player's many batches at once cannot hold the workers that serve the others.
class PlayerLocks {
 public:
  class Held {
   public:
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
      if (lock_.owns_lock()) {
        lock_.unlock();
      }
      locks_->Forget(pid_);
    }
    bool Owns() const { return lock_.owns_lock(); }

   private:
    friend class PlayerLocks;
    Held(PlayerLocks* locks, uint32_t pid, std::timed_mutex& mutex, std::chrono::milliseconds wait)
        : locks_(locks), pid_(pid), lock_(mutex, wait) {}

    PlayerLocks* locks_;
    uint32_t pid_;
    std::unique_lock<std::timed_mutex> lock_;
  };

  // Waits at most `wait` for the player to be free; nullptr when it stayed busy, or when a
  // batch of the player's already waits.
  std::unique_ptr<Held> Lock(uint32_t pid, std::chrono::milliseconds wait) {
    std::timed_mutex* mutex = nullptr;
    {
      std::lock_guard lock(mutex_);
      Player& player = players_[pid];
      if (player.users >= kMostUsers) {
        return nullptr;
      }
      ++player.users;
      mutex = &player.mutex;
    }
    std::unique_ptr<Held> held(new Held(this, pid, *mutex, wait));
    return held->Owns() ? std::move(held) : nullptr;
  }

 private:
  static constexpr int kMostUsers = 2;  // the running batch and the next

  struct Player {
    std::timed_mutex mutex;
    int users = 0;  // holding or waiting
  };

  void Forget(uint32_t pid) {
    std::lock_guard lock(mutex_);
    auto it = players_.find(pid);
    if (it != players_.end() && --it->second.users == 0) {
      players_.erase(it);
    }
  }

  std::mutex mutex_;
  std::map<uint32_t, Player> players_;  // guarded by mutex_; std::map keeps each entry in place
};

}  // namespace standin
