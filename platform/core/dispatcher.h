#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

// The main-thread dispatcher: any thread queues an action, optionally after a delay; the main
// thread runs the due ones once per frame.
//
// Time is the unscaled frame time: the frame loop calls Advance at the start of each frame, so
// a delay of d seconds queued during a frame at time t runs in the first frame whose time is at
// least t + d (a delay of 0 runs later in the same frame when queued before the dispatcher's
// turn, else in the next). Due actions run in the order they were queued. An action queued
// while the due ones run waits for the next frame, so an action that queues itself again runs
// at most once per frame. An action that throws is logged as an engine exception; the others
// still run.
class Dispatcher {
 public:
  using Action = std::function<void()>;

  // Any thread.
  void Post(Action action, double delaySeconds = 0);
  size_t Pending() const;
  void Clear();  // drops every queued action

  // Main thread.
  void Advance(double unscaledDeltaSeconds);
  void RunDue();
  void RunDue(double unscaledDeltaSeconds) {
    Advance(unscaledDeltaSeconds);
    RunDue();
  }

 private:
  struct Queued {
    int64_t dueMicros;
    Action action;
  };

  std::atomic<int64_t> nowMicros_{0};
  mutable std::mutex mutex_;
  std::deque<Queued> queue_;  // guarded by mutex_, in the order queued
};

}  // namespace platform
