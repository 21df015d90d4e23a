#include "platform/core/task.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/engine_log.h"

namespace platform {
namespace task_detail {

struct TaskState {
  Task::Handle handle;
  TaskScheduler* scheduler = nullptr;
  std::string name;
  bool child = false;  // awaited by its parent, which receives its exception
  bool ended = false;
  bool failed = false;
  bool cancelled = false;
  std::exception_ptr childException;
};

}  // namespace task_detail

using task_detail::TaskState;
using task_detail::Wait;

namespace {

// Whole microseconds; nothing below zero, and about a century at most.
int64_t ToMicros(double seconds) {
  if (!(seconds > 0)) {
    return 0;
  }
  return std::llround(std::min(seconds, 3e9) * 1e6);
}

std::string ExceptionText(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void MarkCancelled(TaskState& state) {
  if (state.ended) {
    return;
  }
  state.ended = true;
  state.cancelled = true;
  if (state.handle) {
    Wait& wait = state.handle.promise().wait;
    if (wait.kind == Wait::Kind::Task && wait.ownsTask && wait.task) {
      MarkCancelled(*wait.task);
    }
  }
}

}  // namespace

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) {
      handle_.destroy();
    }
    handle_ = other.Release();
  }
  return *this;
}

Task::~Task() {
  if (handle_) {
    handle_.destroy();
  }
}

Task::ChildAwaiter Task::operator co_await() && noexcept {
  return ChildAwaiter{Release(), {}};
}

bool Task::ChildAwaiter::await_suspend(Handle parent) {
  TaskScheduler* scheduler = parent.promise().scheduler;
  assert(scheduler != nullptr && "a task can only await another task while a scheduler runs it");
  const std::string name = parent.promise().state->name + "/child";
  state = scheduler->Launch(std::exchange(child, {}), name, true);
  if (state->ended) {
    return false;  // finished at once: the parent goes on without waiting
  }
  Wait& wait = parent.promise().wait;
  wait = {};
  wait.kind = Wait::Kind::Task;
  wait.task = state;
  wait.ownsTask = true;
  return true;
}

void Task::ChildAwaiter::await_resume() {
  if (state && state->childException) {
    std::rethrow_exception(std::exchange(state->childException, nullptr));
  }
}

bool TaskHandle::Done() const {
  return !state_ || state_->ended;
}
bool TaskHandle::Failed() const {
  return state_ && state_->failed;
}
bool TaskHandle::Cancelled() const {
  return state_ && state_->cancelled;
}

void TaskHandle::Cancel() {
  if (state_) {
    MarkCancelled(*state_);
  }
}

void TaskHandle::await_suspend(Task::Handle waiter) const {
  Wait& wait = waiter.promise().wait;
  wait = {};
  wait.kind = Wait::Kind::Task;
  wait.task = state_;
}

void NextFrame::await_suspend(Task::Handle task) const {
  Wait& wait = task.promise().wait;
  wait = {};
  wait.kind = Wait::Kind::NextFrame;
  wait.frame = task.promise().scheduler->frame_;
}

void WaitSeconds::await_suspend(Task::Handle task) const {
  Wait& wait = task.promise().wait;
  wait = {};
  wait.kind = Wait::Kind::ScaledTime;
  wait.untilMicros = task.promise().scheduler->scaledMicros_ + ToMicros(seconds);
}

void WaitRealSeconds::await_suspend(Task::Handle task) const {
  Wait& wait = task.promise().wait;
  wait = {};
  wait.kind = Wait::Kind::RealTime;
  wait.untilMicros = task.promise().scheduler->realMicros_ + ToMicros(seconds);
}

void WaitUntil::await_suspend(Task::Handle task) {
  Wait& wait = task.promise().wait;
  wait = {};
  wait.kind = Wait::Kind::Predicate;
  wait.predicate = std::move(predicate);
}

TaskScheduler::~TaskScheduler() {
  std::vector<std::shared_ptr<TaskState>> tasks = std::move(tasks_);
  for (const auto& state : tasks) {
    state->ended = true;
    if (state->handle) {
      std::exchange(state->handle, {}).destroy();
    }
  }
}

TaskHandle TaskScheduler::Start(Task task, std::string name) {
  Task::Handle handle = task.Release();
  if (!handle) {
    return TaskHandle();
  }
  return TaskHandle(Launch(handle, std::move(name), false));
}

std::shared_ptr<TaskState> TaskScheduler::Launch(Task::Handle handle, std::string name,
                                                 bool child) {
  auto state = std::make_shared<TaskState>();
  state->handle = handle;
  state->scheduler = this;
  state->name = name.empty() ? std::string("task") : std::move(name);
  state->child = child;
  handle.promise().scheduler = this;
  handle.promise().state = state;
  tasks_.push_back(state);
  Resume(state);
  return state;
}

void TaskScheduler::Advance(const FrameTime& time) {
  ++frame_;
  scaledMicros_ += ToMicros(time.deltaTime);
  realMicros_ += ToMicros(time.unscaledDeltaTime);
}

bool TaskScheduler::Ready(const TaskState& state) const {
  const Wait& wait = state.handle.promise().wait;
  switch (wait.kind) {
    case Wait::Kind::None:
      return false;
    case Wait::Kind::NextFrame:
      return frame_ > wait.frame;
    case Wait::Kind::ScaledTime:
      return scaledMicros_ >= wait.untilMicros;
    case Wait::Kind::RealTime:
      return realMicros_ >= wait.untilMicros;
    case Wait::Kind::Predicate:
      return wait.predicate();
    case Wait::Kind::Task:
      return !wait.task || wait.task->ended;
  }
  return false;
}

void TaskScheduler::Step() {
  assert(!stepping_ && "TaskScheduler::Step must not be called from inside a task");
  Reap();
  stepping_ = true;
  const size_t count = tasks_.size();  // tasks started during the step wait for the next one
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TaskState> state = tasks_[i];
    if (state->ended || !state->handle) {
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(*state);
    } catch (...) {
      state->handle.promise().exception = std::current_exception();
      Finish(state);
      continue;
    }
    if (ready) {
      Resume(state);
    }
  }
  stepping_ = false;
  Reap();
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& state) {
  if (state->ended || !state->handle) {
    return;
  }
  state->handle.promise().wait = {};
  ++running_;
  state->handle.resume();
  --running_;
  if (state->handle && state->handle.done() && !state->cancelled) {
    Finish(state);
  }
}

void TaskScheduler::Finish(const std::shared_ptr<TaskState>& state) {
  std::exception_ptr exception = state->handle.promise().exception;
  state->handle.promise().state.reset();
  std::exchange(state->handle, {}).destroy();
  state->ended = true;
  if (exception) {
    state->failed = true;
    if (state->child) {
      state->childException = exception;
    } else {
      EngineLog::Exception(ExceptionText(exception), "in task " + state->name);
    }
  }
  // Whoever waits for this task goes on in the same frame.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TaskState> waiter = tasks_[i];
    if (waiter->ended || !waiter->handle) {
      continue;
    }
    const Wait& wait = waiter->handle.promise().wait;
    if (wait.kind == Wait::Kind::Task && wait.task == state) {
      Resume(waiter);
    }
  }
}

void TaskScheduler::Reap() {
  if (stepping_ || running_ > 0) {
    return;
  }
  for (const auto& state : tasks_) {
    if (state->ended && state->handle) {
      state->handle.promise().state.reset();
      std::exchange(state->handle, {}).destroy();
    }
  }
  std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& state) { return state->ended; });
}

size_t TaskScheduler::Count() const {
  size_t count = 0;
  for (const auto& state : tasks_) {
    count += state->ended ? 0 : 1;
  }
  return count;
}

void TaskScheduler::CancelAll() {
  for (const auto& state : tasks_) {
    MarkCancelled(*state);
  }
  Reap();
}

}  // namespace platform
