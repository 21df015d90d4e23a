/*
 * Lends copies of the rules to callers and takes them back. Create puts one loaded copy in idle_;
 * Acquire takes an idle copy or makes another while made_ is below size_, and the lease's
 * destructor hands it to Return, which wakes a waiter.
 */
#include "standin/servers/game_rules_pool.h"

namespace standin {

GameRulesPool::Lease::~Lease() {
  if (rules_) {
    pool_->Return(std::move(rules_));
  }
}

std::unique_ptr<GameRulesPool> GameRulesPool::Create(const std::filesystem::path& scriptDir,
                                                     size_t size, std::string* error) {
  std::unique_ptr<GameRules> first = GameRules::Load(scriptDir, error);
  if (!first) {
    return nullptr;
  }
  std::unique_ptr<GameRulesPool> pool(new GameRulesPool(scriptDir, std::max<size_t>(size, 1)));
  pool->idle_.push_back(std::move(first));
  pool->made_ = 1;
  return pool;
}

GameRulesPool::Lease GameRulesPool::Acquire() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !idle_.empty() || made_ < size_; });
  if (!idle_.empty()) {
    std::unique_ptr<GameRules> rules = std::move(idle_.back());
    idle_.pop_back();
    return Lease(this, std::move(rules));
  }
  // The slot is counted before the unlock, so callers arriving during the load cannot exceed
  // size_; a failed load gives it back.
  ++made_;
  lock.unlock();
  std::string error;
  std::unique_ptr<GameRules> rules = GameRules::Load(scriptDir_, &error);
  if (!rules) {
    lock.lock();
    --made_;
    returned_.notify_one();
  }
  return Lease(this, std::move(rules));
}

void GameRulesPool::Return(std::unique_ptr<GameRules> rules) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(rules));
  }
  returned_.notify_one();
}

}  // namespace standin
