#include "platform/core/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/dispatcher.h"
#include "platform/core/task.h"
#include "tests/platform/core/log_capture.h"

namespace platform {
namespace {

using platform_test::LogCapture;

// A behaviour and a system that write what the loop does into one journal.
struct Journal {
  std::vector<std::string> entries;
  void Add(std::string entry) { entries.push_back(std::move(entry)); }
};

class Recorder : public Behaviour {
 public:
  Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void Start() override { journal_.Add(name_ + ".Start"); }
  void Update(const FrameTime&) override { journal_.Add(name_ + ".Update"); }
  void LateUpdate(const FrameTime&) override { journal_.Add(name_ + ".LateUpdate"); }
  void OnApplicationPause(bool paused) override {
    journal_.Add(name_ + (paused ? ".Pause" : ".Resume"));
  }
  void OnApplicationQuit() override { journal_.Add(name_ + ".Quit"); }

 private:
  Journal& journal_;
  std::string name_;
};

class SystemRecorder : public FrameSystem {
 public:
  SystemRecorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void BeginFrame(const FrameTime&) override { journal_.Add(name_ + ".Begin"); }
  void EndFrame(const FrameTime&) override { journal_.Add(name_ + ".End"); }

 private:
  Journal& journal_;
  std::string name_;
};

Task WriteEachFrame(Journal& journal, std::string name, int frames) {
  for (int i = 0; i < frames; ++i) {
    journal.Add(name);
    co_await NextFrame();
  }
}

TEST(ApplicationTest, OneFrameRunsItsPartsInOrder) {
  Application app;
  Journal journal;
  SystemRecorder late(journal, "S2");
  SystemRecorder early(journal, "S1");
  app.AddSystem(&late, 20);
  app.AddSystem(&early, 10);
  app.AddPersistent(std::make_shared<Recorder>(journal, "A"));
  app.AddPersistent(std::make_shared<Recorder>(journal, "B"));
  app.Tasks().Start(WriteEachFrame(journal, "task", 5));
  app.MainThread().Post([&] { journal.Add("action"); });
  journal.entries.clear();  // the task ran up to its first wait when started

  app.RunFrame(0.02);
  const std::vector<std::string> expected = {"S1.Begin",     "S2.Begin",     "A.Start", "B.Start",
                                             "A.Update",     "B.Update",     "task",    "action",
                                             "A.LateUpdate", "B.LateUpdate", "S1.End",  "S2.End"};
  EXPECT_EQ(journal.entries, expected);

  journal.entries.clear();
  app.RunFrame(0.02);
  EXPECT_EQ(journal.entries.at(2), "A.Update") << "Start runs once";
}

TEST(ApplicationTest, FrameTimeFollowsTheTimeScale) {
  Application app;
  app.SetTimeScale(0.5);
  app.RunFrames(4, 0.1);
  const FrameTime& time = app.Time();
  EXPECT_EQ(time.frameCount, 4);
  EXPECT_DOUBLE_EQ(time.unscaledDeltaTime, 0.1);
  EXPECT_DOUBLE_EQ(time.deltaTime, 0.05);
  EXPECT_NEAR(time.unscaledTime, 0.4, 1e-9);
  EXPECT_NEAR(time.time, 0.2, 1e-9);
}

TEST(ApplicationTest, PauseResumeAndQuitReachEveryBehaviourOnce) {
  Application app;
  Journal journal;
  app.AddPersistent(std::make_shared<Recorder>(journal, "A"));
  app.RunFrame(0.02);
  journal.entries.clear();
  app.SetPaused(true);
  app.SetPaused(true);
  app.SetPaused(false);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"A.Pause", "A.Resume"}));

  journal.entries.clear();
  app.Quit(3);
  app.RunFrames(5, 0.02);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"A.Update", "A.LateUpdate", "A.Quit"}));
}

TEST(ApplicationTest, RunPacesFramesUntilQuit) {
  Application app;
  app.SetTargetFrameRate(500);
  int frames = 0;
  struct Quitter : Behaviour {
    explicit Quitter(int& n) : frames(n) {}
    void Update(const FrameTime&) override {
      if (++frames == 5) {
        Application::Current().Quit(7);
      }
    }
    int& frames;
  };
  app.AddPersistent(std::make_shared<Quitter>(frames));
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(frames, 5);
  EXPECT_GT(app.Time().unscaledTime, 0);
}

TEST(ApplicationTest, RunMeasuresFramesWithTheInjectedClock) {
  int64_t nowMicros = 5'000'000;
  Application app([&nowMicros] { return nowMicros; });
  app.SetTargetFrameRate(1000);
  struct Stepper : Behaviour {
    explicit Stepper(int64_t& n) : now(n) {}
    void Update(const FrameTime& time) override {
      deltas.push_back(time.unscaledDeltaTime);
      now += deltas.size() == 3 ? 5'000'000 : 25'000;  // the third frame stalls for 5 s
      if (deltas.size() == 5) {
        Application::Current().Quit();
      }
    }
    int64_t& now;
    std::vector<double> deltas;
  };
  auto stepper = std::make_shared<Stepper>(nowMicros);
  app.AddPersistent(stepper);
  EXPECT_EQ(app.Run(), 0);
  ASSERT_EQ(stepper->deltas.size(), 5u);
  EXPECT_DOUBLE_EQ(stepper->deltas[0], 0.001) << "the first frame counts as one target period";
  EXPECT_DOUBLE_EQ(stepper->deltas[1], 0.025);
  EXPECT_DOUBLE_EQ(stepper->deltas[3], 1.0 / 3.0) << "a stall counts as a third of a second";
  EXPECT_DOUBLE_EQ(stepper->deltas[4], 0.025);
}

TEST(ApplicationTest, RemovedBehaviourLeavesAfterTheFrame) {
  Application app;
  Journal journal;
  auto a = std::make_shared<Recorder>(journal, "A");
  app.AddPersistent(a);
  struct Remover : Behaviour {
    explicit Remover(const Behaviour* t) : target(t) {}
    void Update(const FrameTime&) override { Application::Current().RemovePersistent(target); }
    const Behaviour* target;
  };
  app.AddPersistent(std::make_shared<Remover>(a.get()));
  app.RunFrame(0.02);
  journal.entries.clear();
  app.RunFrame(0.02);
  EXPECT_TRUE(journal.entries.empty());
}

TEST(ApplicationTest, ThrowingBehaviourIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  Application app;
  Journal journal;
  struct Thrower : Behaviour {
    void Update(const FrameTime&) override { throw std::runtime_error("broken update"); }
  };
  app.AddPersistent(std::make_shared<Thrower>());
  app.AddPersistent(std::make_shared<Recorder>(journal, "A"));
  app.RunFrames(2, 0.02);
  EXPECT_EQ(log.Count(LogType::Exception), 2);
  EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "A.Update"), 2);
}

TEST(ApplicationTest, DispatcherDelayIsMeasuredInUnscaledFrameTime) {
  Application app;
  app.SetTimeScale(0);  // a paused game clock must not hold main-thread work back
  std::vector<int64_t> ranAt;
  app.RunFrame(0.02);
  app.MainThread().Post([&] { ranAt.push_back(app.Time().frameCount); }, 0.05);
  app.MainThread().Post([&] { ranAt.push_back(-app.Time().frameCount); }, 0.04);
  app.RunFrames(5, 0.02);
  // Posted at frame 1 (t = 0.02): 0.04 s is due at frame 3, 0.05 s at frame 4 (t = 0.08).
  EXPECT_EQ(ranAt, (std::vector<int64_t>{-3, 4}));
}

TEST(ApplicationTest, TaskWaitAndDelayedActionDueInOneFrameRunTaskFirst) {
  Application app;
  Journal journal;
  auto waiter = [](Journal* j) -> Task {
    co_await WaitSeconds(0.05);
    j->Add("task@" + std::to_string(Application::Current().Time().frameCount));
  };
  app.RunFrame(0.02);
  app.Tasks().Start(waiter(&journal));
  app.MainThread().Post([&] { journal.Add("action@" + std::to_string(app.Time().frameCount)); },
                        0.05);
  app.RunFrames(6, 0.02);
  // Both were set at t = 0.02 and are due at t = 0.07: the frame at t = 0.08 is frame 4.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"task@4", "action@4"}));
}

}  // namespace
}  // namespace platform
