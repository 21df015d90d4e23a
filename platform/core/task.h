#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TaskScheduler;
struct FrameTime;

namespace task_detail {

struct TaskState;

// What a suspended task waits for before the scheduler resumes it.
struct Wait {
  enum class Kind { None, NextFrame, ScaledTime, RealTime, Predicate, Task };
  Kind kind = Kind::None;
  int64_t frame = 0;        // NextFrame: resume in a later frame than this
  int64_t untilMicros = 0;  // ScaledTime, RealTime
  std::function<bool()> predicate;
  std::shared_ptr<TaskState> task;  // Task: the task waited for
  bool ownsTask = false;            // the waited-for task is a child: cancelled with its parent
};

}  // namespace task_detail

// A resumable task: a coroutine that returns Task. It does nothing until a TaskScheduler starts
// it; the scheduler then runs it at once up to its first wait and resumes it once per frame
// when what it waits for has come. Inside, a task may co_await:
//   NextFrame()                  the next frame's task step
//   WaitSeconds(s)               s seconds of scaled frame time (a time scale of 0 never ends it)
//   WaitRealSeconds(s)           s seconds of unscaled frame time
//   WaitUntil(predicate)         a frame in which the predicate holds (tested at once, then once
//                                per frame; it must not throw)
//   WaitUntil(owner, &T::Test)   the same for owner->Test(), owner (a shared_ptr) kept meanwhile
//   anotherTask()                a child task: started at once, ended when its parent is
//                                cancelled; its exception is rethrown in the parent
//   handle                       a TaskHandle of a task started apart: resumes when it has
//                                ended in any way (finished, failed or cancelled)
// A task that lets an exception escape is logged as an engine exception and ended; the loop
// and the other tasks go on. A lambda that is a coroutine must not capture anything (the
// captures die with the lambda object before the task ends): pass what it needs as parameters.
// Main thread only.
class Task {
 public:
  struct promise_type {
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    TaskScheduler* scheduler = nullptr;
    std::shared_ptr<task_detail::TaskState> state;
    task_detail::Wait wait;
    std::exception_ptr exception;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();  // a task never started is destroyed unrun

  // Awaiting a task from another task runs it as a child.
  struct ChildAwaiter {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume();

    Handle child;
    std::shared_ptr<task_detail::TaskState> state;
  };
  ChildAwaiter operator co_await() && noexcept;

 private:
  friend class TaskScheduler;
  explicit Task(Handle handle) : handle_(handle) {}
  Handle Release() noexcept {
    Handle handle = handle_;
    handle_ = {};
    return handle;
  }

  Handle handle_;
};

// A started task, as its starter sees it. Copies refer to the same task. An empty handle reads
// as done.
class TaskHandle {
 public:
  TaskHandle() = default;

  bool Done() const;       // finished, failed or cancelled
  bool Failed() const;     // ended by an exception
  bool Cancelled() const;  // ended by Cancel
  // Ends the task where it waits; its frame (and the locals in it) goes at the next task step.
  // Cancelling a task that has ended does nothing.
  void Cancel();

  // Awaiting a handle waits for the task's end; its failure is not rethrown.
  bool await_ready() const noexcept { return Done(); }
  void await_suspend(Task::Handle waiter) const;
  void await_resume() const noexcept {}

 private:
  friend class TaskScheduler;
  explicit TaskHandle(std::shared_ptr<task_detail::TaskState> state) : state_(std::move(state)) {}
  std::shared_ptr<task_detail::TaskState> state_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle task) const;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle task) const;
  void await_resume() const noexcept {}
  double seconds;
};

struct WaitRealSeconds {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle task) const;
  void await_resume() const noexcept {}
  double seconds;
};

// g++ 12 destroys twice what a lambda made inside a co_await expression captures: a predicate
// that captures a shared_ptr, a string or the like is named first (`auto ready = [call] {...};
// co_await WaitUntil(ready);`), or it is the owner form, whose lambda is made out of the task.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  template <class T>
  WaitUntil(std::shared_ptr<T> owner, bool (T::*test)() const)
      : predicate([owner = std::move(owner), test] { return ((*owner).*test)(); }) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Task::Handle task);
  void await_resume() const noexcept {}
  std::function<bool()> predicate;
};

// Runs the resumable tasks. The frame loop calls Advance at the start of each frame and Step in
// the frame's task slot; a test may drive a scheduler of its own with Step(time). Tasks resume
// in the order they were started; a task that ends resumes the tasks waiting for it at once.
// Handles may outlive the scheduler (they then read as done). Main thread only.
class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();  // destroys every task where it waits
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task at once up to its first wait. The name appears in the log when it fails.
  TaskHandle Start(Task task, std::string name = {});

  void Advance(const FrameTime& time);  // a new frame has begun with these times
  void Step();                          // resumes the tasks whose waits have come
  void Step(const FrameTime& time) {
    Advance(time);
    Step();
  }

  size_t Count() const;  // tasks not yet ended
  void CancelAll();

 private:
  friend class Task;
  friend class TaskHandle;
  friend struct NextFrame;
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;

  std::shared_ptr<task_detail::TaskState> Launch(Task::Handle handle, std::string name, bool child);
  void Resume(const std::shared_ptr<task_detail::TaskState>& state);
  void Finish(const std::shared_ptr<task_detail::TaskState>& state);
  bool Ready(const task_detail::TaskState& state) const;
  void Reap();

  std::vector<std::shared_ptr<task_detail::TaskState>> tasks_;
  int64_t frame_ = 0;
  int64_t scaledMicros_ = 0;
  int64_t realMicros_ = 0;
  bool stepping_ = false;
  int running_ = 0;  // tasks on the stack: their frames must not be destroyed yet
};

}  // namespace platform
