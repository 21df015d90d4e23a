#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace backend {

// The request worker: one thread that runs queued actions in the order queued. An action queued
// while no worker runs (work of a run that is stopping) is dropped by the next Init.
class AsyncExecutor {
 public:
  using Action = std::function<void()>;

  AsyncExecutor() = default;
  ~AsyncExecutor();
  AsyncExecutor(const AsyncExecutor&) = delete;
  AsyncExecutor& operator=(const AsyncExecutor&) = delete;

  // Any thread.
  void RunAsync(Action action);
  // Starts a new worker thread (stopping a running one first) with an empty list.
  void Init();
  // Drops the actions not yet started, then stops the worker and waits for its thread; an
  // action that is running finishes first.
  void Destroy();
  // Whether a worker thread has been started and not told to stop. Main thread.
  bool IsRunning();

 private:
  void Consume();

  std::mutex mutex_;
  std::condition_variable event_;
  std::deque<Action> actions_;  // guarded by mutex_
  bool signaled_ = false;       // guarded by mutex_
  bool stop_ = false;           // guarded by mutex_
  std::thread th_;
};

}  // namespace backend
