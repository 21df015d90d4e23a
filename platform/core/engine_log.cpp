#include "platform/core/engine_log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct HookEntry {
  int id;
  EngineLog::Hook hook;
};

struct LogState {
  std::atomic<bool> enabled{true};
  std::atomic<bool> echo{true};
  std::recursive_mutex mutex;  // guards hooks and nextId; recursive so a hook may log
  std::vector<HookEntry> hooks;
  int nextId = 1;
  EngineLog::Filter filter;  // guarded by mutex
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: threads may log during exit
  return *state;
}

// The hooks running on this thread, so that a message one of them logs does not come back to
// any of them (which could recurse without end).
thread_local std::vector<int> runningHooks;

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Log:
      return "Log";
    case LogType::Warning:
      return "Warning";
    case LogType::Error:
      return "Error";
    case LogType::Exception:
      return "Exception";
    case LogType::Assert:
      return "Assert";
  }
  return "Log";
}

void EngineLog::Log(std::string_view text) {
  Write(LogType::Log, text);
}
void EngineLog::Warning(std::string_view text) {
  Write(LogType::Warning, text);
}
void EngineLog::Error(std::string_view text) {
  Write(LogType::Error, text);
}
void EngineLog::Exception(std::string_view text, std::string_view stackTrace) {
  Write(LogType::Exception, text, stackTrace);
}

void EngineLog::Write(LogType type, std::string_view text, std::string_view stackTrace) {
  LogState& state = State();
  if (!state.enabled.load()) {
    return;
  }
  std::lock_guard lock(state.mutex);
  std::string filteredText;
  std::string filteredTrace;
  if (state.filter) {
    try {
      filteredText = state.filter(text);
      filteredTrace = stackTrace.empty() ? std::string() : state.filter(stackTrace);
    } catch (...) {
      // What the filter could not rewrite is not written as it was.
      filteredText = "(a message the log filter failed on)";
      filteredTrace.clear();
    }
    text = filteredText;
    stackTrace = filteredTrace;
  }
  if (state.echo.load()) {
    std::string line;
    line.reserve(text.size() + stackTrace.size() + 16);
    line.append("[").append(LogTypeName(type)).append("] ").append(text);
    if (!stackTrace.empty()) {
      line.append("\n").append(stackTrace);
    }
    line.append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  // A copy: a hook that logs must not see the list change under it.
  const std::vector<HookEntry> hooks = state.hooks;
  for (const HookEntry& entry : hooks) {
    if (std::find(runningHooks.begin(), runningHooks.end(), entry.id) != runningHooks.end()) {
      continue;
    }
    runningHooks.push_back(entry.id);
    try {
      entry.hook(text, stackTrace, type);
    } catch (...) {
      // A failing hook must not take the logging thread down; the others still run.
    }
    runningHooks.pop_back();
  }
}

void EngineLog::SetEnabled(bool enabled) {
  State().enabled.store(enabled);
}
bool EngineLog::Enabled() {
  return State().enabled.load();
}
void EngineLog::SetEcho(bool echo) {
  State().echo.store(echo);
}
void EngineLog::SetFilter(Filter filter) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.filter = std::move(filter);
}

int EngineLog::AddHook(Hook hook) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.nextId++;
  state.hooks.push_back({id, std::move(hook)});
  return id;
}

void EngineLog::RemoveHook(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.hooks, [id](const HookEntry& entry) { return entry.id == id; });
}

}  // namespace platform
