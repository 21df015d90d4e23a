#include "platform/core/dispatcher.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/engine_log.h"

namespace platform {
namespace {

// Whole microseconds; nothing below zero, and about a century at most.
int64_t ToMicros(double seconds) {
  if (!(seconds > 0)) {
    return 0;
  }
  return std::llround(std::min(seconds, 3e9) * 1e6);
}

}  // namespace

void Dispatcher::Post(Action action, double delaySeconds) {
  if (!action) {
    return;
  }
  const int64_t due = nowMicros_.load() + ToMicros(delaySeconds);
  std::lock_guard lock(mutex_);
  queue_.push_back({due, std::move(action)});
}

size_t Dispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void Dispatcher::Clear() {
  std::deque<Queued> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
  // The actions are destroyed outside the lock: their captures may post again.
}

void Dispatcher::Advance(double unscaledDeltaSeconds) {
  nowMicros_.fetch_add(ToMicros(unscaledDeltaSeconds));
}

void Dispatcher::RunDue() {
  const int64_t now = nowMicros_.load();
  std::vector<Action> due;
  {
    std::lock_guard lock(mutex_);
    std::deque<Queued> waiting;
    for (Queued& queued : queue_) {
      if (queued.dueMicros <= now) {
        due.push_back(std::move(queued.action));
      } else {
        waiting.push_back(std::move(queued));
      }
    }
    queue_.swap(waiting);
  }
  for (Action& action : due) {
    try {
      action();
    } catch (const std::exception& e) {
      EngineLog::Exception(e.what(), "in a main-thread action");
    } catch (...) {
      EngineLog::Exception("unknown exception", "in a main-thread action");
    }
  }
}

}  // namespace platform
