#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/servers/game_rules.h"

namespace standin {

// Copies of the rules, each in a Lua state of its own, so that players are replayed in
// parallel: at most `size`, made as they are first needed. Any thread.
class GameRulesPool {
 public:
  // A copy of the rules lent to one caller; it goes back to the pool with the lease.
  class Lease {
   public:
    Lease(GameRulesPool* pool, std::unique_ptr<GameRules> rules)
        : pool_(pool), rules_(std::move(rules)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    GameRules* operator->() const { return rules_.get(); }
    explicit operator bool() const { return rules_ != nullptr; }

   private:
    GameRulesPool* pool_;
    std::unique_ptr<GameRules> rules_;
  };

  // Loads the first copy at once, so that a broken script is found at start; nullptr with
  // *error set when it does not load.
  static std::unique_ptr<GameRulesPool> Create(const std::filesystem::path& scriptDir, size_t size,
                                               std::string* error);

  // Waits for a free copy; an empty lease when a new copy fails to load.
  Lease Acquire();

 private:
  GameRulesPool(std::filesystem::path scriptDir, size_t size)
      : scriptDir_(std::move(scriptDir)), size_(size) {}
  void Return(std::unique_ptr<GameRules> rules);

  const std::filesystem::path scriptDir_;
  const size_t size_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<GameRules>> idle_;  // guarded by mutex_
  size_t made_ = 0;                               // guarded by mutex_
};

}  // namespace standin
