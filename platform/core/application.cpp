#include "platform/core/application.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/dispatcher.h"
#include "platform/core/engine_log.h"
#include "platform/core/task.h"

namespace platform {
namespace {

Application* current = nullptr;

// A frame longer than this (a stall, a debugger) counts as this long, so that timers do not
// leap ahead.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;

int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

template <typename Call>
void Guarded(const char* where, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    EngineLog::Exception(e.what(), where);
  } catch (...) {
    EngineLog::Exception("unknown exception", where);
  }
}

}  // namespace

struct Application::State {
  struct Entry {
    std::shared_ptr<Behaviour> behaviour;
    bool started = false;
    bool removed = false;
  };
  struct System {
    int order;
    FrameSystem* system;
  };

  MonotonicClock clock;
  std::vector<Entry> behaviours;  // in the order added
  std::vector<System> systems;    // by order, then by when added
  TaskScheduler tasks;            // after behaviours: tasks go before the objects they use
  Dispatcher mainThread;
  int targetFrameRate = 60;
  double timeScale = 1;
  FrameTime time;
  bool paused = false;
  bool inFrame = false;
  std::atomic<bool> quitRequested{false};
  std::atomic<int> exitCode{0};
  bool quitDelivered = false;
};

Application::Application(MonotonicClock clock) : state_(std::make_unique<State>()) {
  assert(current == nullptr && "only one Application may exist at a time");
  state_->clock = clock ? std::move(clock) : MonotonicClock(SteadyMicros);
  current = this;
}

Application::~Application() {
  state_.reset();
  current = nullptr;
}

Application& Application::Current() {
  assert(current != nullptr && "Application::Current called while no Application exists");
  return *current;
}

bool Application::Exists() {
  return current != nullptr;
}

void Application::AddPersistent(std::shared_ptr<Behaviour> behaviour) {
  if (behaviour) {
    state_->behaviours.push_back({std::move(behaviour)});
  }
}

void Application::RemovePersistent(const Behaviour* behaviour) {
  for (State::Entry& entry : state_->behaviours) {
    if (entry.behaviour.get() == behaviour) {
      entry.removed = true;
    }
  }
  if (!state_->inFrame) {
    std::erase_if(state_->behaviours, [](const State::Entry& entry) { return entry.removed; });
  }
}

void Application::AddSystem(FrameSystem* system, int order) {
  auto& systems = state_->systems;
  auto at = std::upper_bound(systems.begin(), systems.end(), order,
                             [](int o, const State::System& s) { return o < s.order; });
  systems.insert(at, {order, system});
}

void Application::RemoveSystem(FrameSystem* system) {
  std::erase_if(state_->systems, [system](const State::System& s) { return s.system == system; });
}

TaskScheduler& Application::Tasks() {
  return state_->tasks;
}
Dispatcher& Application::MainThread() {
  return state_->mainThread;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
  state_->targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 60;
}
int Application::TargetFrameRate() const {
  return state_->targetFrameRate;
}
void Application::SetTimeScale(double scale) {
  state_->timeScale = scale > 0 ? scale : 0;
}
double Application::TimeScale() const {
  return state_->timeScale;
}
const FrameTime& Application::Time() const {
  return state_->time;
}

void Application::SetPaused(bool paused) {
  if (paused == state_->paused) {
    return;
  }
  state_->paused = paused;
  const auto behaviours = state_->behaviours;
  for (const State::Entry& entry : behaviours) {
    Guarded("in Behaviour::OnApplicationPause",
            [&] { entry.behaviour->OnApplicationPause(paused); });
  }
}

bool Application::Paused() const {
  return state_->paused;
}

void Application::Quit() {
  Quit(0);
}

void Application::Quit(int exitCode) {
  state_->exitCode.store(exitCode);
  state_->quitRequested.store(true);
}

bool Application::QuitRequested() const {
  return state_->quitRequested.load();
}

void Application::RunFrame(double unscaledDeltaSeconds) {
  State& s = *state_;
  assert(!s.inFrame && "RunFrame must not be called from inside a frame");
  if (s.quitDelivered) {
    return;
  }
  const double dt = unscaledDeltaSeconds > 0 ? std::min(unscaledDeltaSeconds, 3600.0) : 0;
  s.time.unscaledDeltaTime = dt;
  s.time.deltaTime = dt * s.timeScale;
  s.time.unscaledTime += dt;
  s.time.time += s.time.deltaTime;
  s.time.frameCount += 1;
  s.inFrame = true;
  s.tasks.Advance(s.time);
  s.mainThread.Advance(dt);
  const FrameTime time = s.time;

  const auto systems = s.systems;
  for (const State::System& system : systems) {
    Guarded("in FrameSystem::BeginFrame", [&] { system.system->BeginFrame(time); });
  }
  // Behaviours added during the frame join in the next one.
  const size_t count = s.behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    if (!s.behaviours[i].started && !s.behaviours[i].removed) {
      s.behaviours[i].started = true;
      const auto behaviour = s.behaviours[i].behaviour;
      Guarded("in Behaviour::Start", [&] { behaviour->Start(); });
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const auto behaviour = s.behaviours[i].behaviour;
    Guarded("in Behaviour::Update", [&] { behaviour->Update(time); });
  }
  s.tasks.Step();
  s.mainThread.RunDue();
  for (size_t i = 0; i < count; ++i) {
    const auto behaviour = s.behaviours[i].behaviour;
    Guarded("in Behaviour::LateUpdate", [&] { behaviour->LateUpdate(time); });
  }
  for (const State::System& system : systems) {
    Guarded("in FrameSystem::EndFrame", [&] { system.system->EndFrame(time); });
  }
  s.inFrame = false;
  std::erase_if(s.behaviours, [](const State::Entry& entry) { return entry.removed; });

  if (s.quitRequested.load() && !s.quitDelivered) {
    s.quitDelivered = true;
    const auto behaviours = s.behaviours;
    for (const State::Entry& entry : behaviours) {
      Guarded("in Behaviour::OnApplicationQuit", [&] { entry.behaviour->OnApplicationQuit(); });
    }
  }
}

void Application::RunFrames(int count, double frameSeconds) {
  for (int i = 0; i < count && !state_->quitDelivered; ++i) {
    RunFrame(frameSeconds);
  }
}

int Application::Run() {
  State& s = *state_;
  int64_t last = s.clock() - 1'000'000 / s.targetFrameRate;
  while (!s.quitDelivered) {
    const int64_t start = s.clock();
    const double dt = std::min(static_cast<double>(start - last) / 1e6, kMaxFrameSeconds);
    last = start;
    RunFrame(dt);
    const int64_t period = 1'000'000 / s.targetFrameRate;
    const int64_t spent = s.clock() - start;
    if (spent < period && !s.quitDelivered) {
      std::this_thread::sleep_for(std::chrono::microseconds(period - spent));
    }
  }
  return s.exitCode.load();
}

}  // namespace platform
