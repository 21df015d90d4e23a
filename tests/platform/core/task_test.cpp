#include "platform/core/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "tests/platform/core/log_capture.h"

namespace platform {
namespace {

using platform_test::LogCapture;

// Steps a scheduler of its own with frames of a fixed length, counting them.
class TaskTest : public ::testing::Test {
 public:
  void Frames(int count, double seconds = 0.02, double scale = 1) {
    for (int i = 0; i < count; ++i) {
      ++frame_;
      FrameTime time;
      time.unscaledDeltaTime = seconds;
      time.deltaTime = seconds * scale;
      time.frameCount = frame_;
      scheduler_.Step(time);
    }
  }
  void Mark(const std::string& what) { events_.push_back(what + "@" + std::to_string(frame_)); }

  TaskScheduler scheduler_;
  std::vector<std::string> events_;
  int frame_ = 0;
};

TEST_F(TaskTest, WaitsResumeInTheRightFrame) {
  struct Case {
    const char* name;
    double scale;
    int expectedFrame;
  };
  // Frames of 0.02 s: 0.1 s of real time is 5 frames; at a time scale of 0.5, 10 frames.
  const Case cases[] = {{"real", 0.5, 5}, {"scaled", 0.5, 10}, {"scaled-full", 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    frame_ = 0;
    const bool real = std::string(c.name) == "real";
    auto body = [](TaskTest* self, bool realTime) -> Task {
      self->Mark("start");
      if (realTime) {
        co_await WaitRealSeconds(0.1);
      } else {
        co_await WaitSeconds(0.1);
      }
      self->Mark("done");
    };
    TaskHandle handle = scheduler_.Start(body(this, real));
    Frames(12, 0.02, c.scale);
    EXPECT_TRUE(handle.Done());
    EXPECT_EQ(events_,
              (std::vector<std::string>{"start@0", "done@" + std::to_string(c.expectedFrame)}));
  }
}

TEST_F(TaskTest, NextFramePredicateAndZeroTimeScale) {
  bool flag = false;
  auto body = [](TaskTest* self, bool* f) -> Task {
    co_await NextFrame();
    self->Mark("next");
    co_await WaitUntil([f] { return *f; });
    self->Mark("flag");
    co_await WaitUntil([] { return true; });  // already true: no frame passes
    self->Mark("again");
    co_await WaitSeconds(0.01);
    self->Mark("never");
  };
  TaskHandle handle = scheduler_.Start(body(this, &flag));
  Frames(3);
  flag = true;
  Frames(1);
  Frames(50, 0.02, 0);  // time scale 0: scaled waits do not end
  EXPECT_EQ(events_, (std::vector<std::string>{"next@1", "flag@4", "again@4"}));
  EXPECT_FALSE(handle.Done());
}

// What a predicate reads through a shared pointer; counts its destructions.
struct Signal {
  explicit Signal(int* d) : destroyed(d) {}
  ~Signal() { ++*destroyed; }
  bool Raised() const { return raised; }
  bool raised = false;
  int* destroyed;
};

// The wait holds the only owner of what its predicate reads: it must live through the whole
// wait and go exactly once afterwards (a double release shows here and under ASan).
TEST_F(TaskTest, PredicateOwningWhatItReadsKeepsItForTheWholeWait) {
  using Body = Task (*)(TaskTest*, std::shared_ptr<Signal>);
  const struct {
    const char* name;
    Body body;
  } cases[] = {
      {"owner form awaited as a temporary",
       [](TaskTest* self, std::shared_ptr<Signal> signal) -> Task {
         co_await WaitUntil(std::move(signal), &Signal::Raised);
         self->Mark("raised");
       }},
      {"named predicate",
       [](TaskTest* self, std::shared_ptr<Signal> signal) -> Task {
         auto raised = [signal] { return signal->Raised(); };
         signal.reset();
         co_await WaitUntil(raised);
         self->Mark("raised");
       }},
      {"named awaiter",
       [](TaskTest* self, std::shared_ptr<Signal> signal) -> Task {
         WaitUntil raised([signal] { return signal->Raised(); });
         signal.reset();
         co_await raised;
         self->Mark("raised");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    frame_ = 0;
    int destroyed = 0;
    auto signal = std::make_shared<Signal>(&destroyed);
    const std::weak_ptr<Signal> watch = signal;
    TaskHandle handle = scheduler_.Start(c.body(this, std::move(signal)));
    Frames(3);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(destroyed, 0);
    watch.lock()->raised = true;
    Frames(1);
    EXPECT_EQ(events_, (std::vector<std::string>{"raised@4"}));
    EXPECT_TRUE(handle.Done());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(watch.use_count(), 0);
  }
}

Task Child(TaskTest* self, int frames, bool fail) {
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
  }
  self->events_.push_back("child-end");
  if (fail) {
    throw std::runtime_error("child broke");
  }
}

TEST_F(TaskTest, ChildTaskAndItsExceptionReachTheParent) {
  LogCapture log;
  auto parent = [](TaskTest* self) -> Task {
    co_await Child(self, 0, false);  // finishes at once
    self->Mark("after-instant-child");
    co_await Child(self, 2, false);
    self->Mark("after-child");
    try {
      co_await Child(self, 1, true);
    } catch (const std::runtime_error& e) {
      self->Mark(e.what());
    }
    co_await Child(self, 1, true);  // not caught: the parent fails
    self->Mark("unreachable");
  };
  TaskHandle handle = scheduler_.Start(parent(this), "parent");
  Frames(6);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"child-end", "after-instant-child@0", "child-end",
                                      "after-child@2", "child-end", "child broke@3", "child-end"}));
  EXPECT_TRUE(handle.Failed());
  const auto messages = log.Messages();
  ASSERT_EQ(messages.size(), 1u) << "logged once, by the task that ended";
  EXPECT_EQ(messages[0].type, LogType::Exception);
  EXPECT_EQ(messages[0].text, "child broke");
  EXPECT_NE(messages[0].stackTrace.find("parent"), std::string::npos);
  EXPECT_EQ(scheduler_.Count(), 0u);
}

TEST_F(TaskTest, FailingTaskDoesNotStopTheOthers) {
  LogCapture log;
  auto failing = []() -> Task {
    co_await NextFrame();
    throw std::logic_error("bad state");
  };
  auto counting = [](int* n) -> Task {
    for (;;) {
      ++*n;
      co_await NextFrame();
    }
  };
  int count = 0;
  TaskHandle bad = scheduler_.Start(failing(), "failing");
  scheduler_.Start(counting(&count));
  Frames(3);
  EXPECT_TRUE(bad.Failed());
  EXPECT_EQ(count, 4);
  EXPECT_EQ(log.Count(LogType::Exception), 1);
}

// A guard whose destruction shows that a cancelled task's frame was released.
struct Guard {
  explicit Guard(int* c) : released(c) {}
  ~Guard() { ++*released; }
  int* released;
};

TEST_F(TaskTest, CancelEndsTaskAndItsChildButNotAnotherItWaitsFor) {
  int released = 0;
  auto longChild = [](int* r) -> Task {
    Guard guard(r);
    for (;;) {
      co_await NextFrame();
    }
  };
  auto independent = [](TaskTest* self) -> Task {
    co_await WaitRealSeconds(0.1);
    self->Mark("independent-done");
  };
  TaskHandle other = scheduler_.Start(independent(this));
  auto parent = [](int* r, Task child, TaskHandle waitFor) -> Task {
    Guard guard(r);
    co_await waitFor;
    co_await std::move(child);
  };
  TaskHandle handle = scheduler_.Start(parent(&released, longChild(&released), other));
  Frames(6);  // the independent task ends at frame 5; the parent is now in its child
  EXPECT_EQ(events_, (std::vector<std::string>{"independent-done@5"}));
  EXPECT_FALSE(handle.Done());
  handle.Cancel();
  EXPECT_TRUE(handle.Done());
  EXPECT_TRUE(handle.Cancelled());
  Frames(1);
  EXPECT_EQ(released, 2) << "parent and child frames released";
  EXPECT_EQ(scheduler_.Count(), 0u);
}

TEST_F(TaskTest, WaitingForAHandleDoesNotRethrow) {
  LogCapture log;
  auto failing = []() -> Task {
    co_await NextFrame();
    throw std::runtime_error("x");
  };
  TaskHandle bad = scheduler_.Start(failing());
  auto waiter = [](TaskTest* self, TaskHandle h) -> Task {
    co_await h;
    self->Mark("after");
  };
  TaskHandle ok = scheduler_.Start(waiter(this, bad));
  Frames(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"after@1"}));
  EXPECT_FALSE(ok.Failed());
  EXPECT_EQ(log.Count(LogType::Exception), 1);
}

TEST_F(TaskTest, TaskCancellingItselfIsReleasedSafely) {
  int released = 0;
  TaskHandle self;
  auto body = [](int* r, TaskHandle* me) -> Task {
    Guard guard(r);
    co_await NextFrame();
    me->Cancel();
    co_await NextFrame();
  };
  self = scheduler_.Start(body(&released, &self));
  Frames(1);
  EXPECT_TRUE(self.Cancelled());
  Frames(1);
  EXPECT_EQ(released, 1);
}

TEST(TaskInApplicationTest, TaskStartedInUpdateResumesNextFrame) {
  Application app;
  std::vector<int64_t> resumedAt;
  struct Starter : Behaviour {
    explicit Starter(std::vector<int64_t>& r) : resumed(r) {}
    void Update(const FrameTime& time) override {
      if (time.frameCount == 2) {
        auto body = [](std::vector<int64_t>* r) -> Task {
          co_await NextFrame();
          r->push_back(Application::Current().Time().frameCount);
        };
        Application::Current().Tasks().Start(body(&resumed));
      }
    }
    std::vector<int64_t>& resumed;
  };
  app.AddPersistent(std::make_shared<Starter>(resumedAt));
  app.RunFrames(4, 0.02);
  EXPECT_EQ(resumedAt, (std::vector<int64_t>{3}));
}

}  // namespace
}  // namespace platform
