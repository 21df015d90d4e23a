#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Dispatcher;
class TaskScheduler;

// The times of the frame being run, as per-frame code reads them. Seconds.
struct FrameTime {
  double deltaTime = 0;          // since the previous frame, scaled by the time scale
  double unscaledDeltaTime = 0;  // since the previous frame
  double time = 0;               // scaled, since the start
  double unscaledTime = 0;       // since the start
  int64_t frameCount = 0;        // frames begun so far, the current one included
};

// A persistent object: lives for the whole run (or until removed) and is updated once per frame
// on the main thread. Start runs once, before its first Update.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual void Start() {}
  virtual void Update(const FrameTime& /*time*/) {}
  virtual void LateUpdate(const FrameTime& /*time*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
};

// An engine part hooked into every frame (input, UI tree, renderer). Systems run in ascending
// order of the number they were added with.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  // Before any behaviour: poll the window and input.
  virtual void BeginFrame(const FrameTime& /*time*/) {}
  // After every late update: deferred destroys, drawing.
  virtual void EndFrame(const FrameTime& /*time*/) {}
};

// Microseconds of a monotonic clock; tests inject their own to step time by hand.
using MonotonicClock = std::function<int64_t()>;

// The frame loop. One frame runs, in this order: systems' BeginFrame; behaviours' Start (new
// ones) and Update in the order they were added; resumable tasks; due dispatcher actions;
// behaviours' LateUpdate; systems' EndFrame. A behaviour added during a frame joins in the next.
// An exception escaping a behaviour or system callback is logged as an engine exception and the
// frame goes on. Main thread only, except where noted.
class Application {
 public:
  explicit Application(MonotonicClock clock = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application being run; there is one at a time. Asserts that one exists.
  static Application& Current();
  static bool Exists();

  void AddPersistent(std::shared_ptr<Behaviour> behaviour);
  void RemovePersistent(const Behaviour* behaviour);  // takes effect after the current frame
  void AddSystem(FrameSystem* system, int order);     // not owned; must outlive the loop
  void RemoveSystem(FrameSystem* system);

  TaskScheduler& Tasks();
  Dispatcher& MainThread();  // any thread may queue on it

  void SetTargetFrameRate(int framesPerSecond);  // paces Run; 60 by default
  int TargetFrameRate() const;
  void SetTimeScale(double scale);  // scales deltaTime and time; 1 by default
  double TimeScale() const;
  const FrameTime& Time() const;

  // Delivers OnApplicationPause to every behaviour (the window lost or regained focus).
  void SetPaused(bool paused);
  bool Paused() const;

  // Ends the loop after the current frame; OnApplicationQuit reaches every behaviour once, at
  // the end of that frame, and Run returns the exit code (0 unless given). RunFrame does nothing
  // once the loop has ended. Any thread may call it.
  void Quit();
  void Quit(int exitCode);
  bool QuitRequested() const;

  // Runs one frame of the given real length (deterministic stepping for tests and --frames);
  // a negative length counts as 0, one above an hour as an hour.
  void RunFrame(double unscaledDeltaSeconds);
  void RunFrames(int count, double frameSeconds);
  // Runs frames paced by the clock at the target frame rate until Quit; returns the exit code.
  int Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
