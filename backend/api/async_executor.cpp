#include "backend/api/async_executor.h"

#include <exception>
#include <string>

#include "platform/core/engine_log.h"

namespace backend {

AsyncExecutor::~AsyncExecutor() {
  Destroy();
}

void AsyncExecutor::RunAsync(Action action) {
  {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
    signaled_ = true;
  }
  // Outside the lock, so that the woken worker does not wait for it at once.
  event_.notify_one();
}

void AsyncExecutor::Init() {
  if (th_.joinable()) {
    Destroy();
  }
  {
    std::lock_guard lock(mutex_);
    // What was queued while no worker ran belongs to the last run.
    actions_.clear();
    signaled_ = false;
    stop_ = false;
  }
  th_ = std::thread([this] { Consume(); });
}

void AsyncExecutor::Destroy() {
  {
    std::lock_guard lock(mutex_);
    actions_.clear();
    stop_ = true;
    event_.notify_one();
  }
  if (th_.joinable()) {
    th_.join();
  }
}

bool AsyncExecutor::IsRunning() {
  std::lock_guard lock(mutex_);
  return th_.joinable() && !stop_;
}

void AsyncExecutor::Consume() {
  for (;;) {
    std::deque<Action> taken;
    {
      std::unique_lock lock(mutex_);
      event_.wait(lock, [this] { return stop_ || signaled_ || !actions_.empty(); });
      signaled_ = false;
      if (stop_) {
        return;
      }
      taken.swap(actions_);
    }
    for (Action& action : taken) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) {
          return;
        }
      }
      try {
        action();
      } catch (const std::exception& failure) {
        platform::EngineLog::Error(std::string("request worker: ") + failure.what());
      }
    }
  }
}

}  // namespace backend
