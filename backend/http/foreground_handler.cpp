#include "backend/http/foreground_handler.h"

#include <deque>
#include <map>
#include <mutex>

#include "backend/api/consts.h"
#include "backend/data/data_service.h"
#include "backend/log/logger.h"
#include "backend/log/secret_mask.h"
#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/engine_log.h"
#include "protocol/message_json.h"
#include "protocol/system.pb.h"

namespace backend {
namespace {

struct State {
  std::mutex errorLock;  // ErrorLock: errorQueue, errorHandlers, defaultErrorHandler
  std::deque<Error> errorQueue;
  std::map<int32_t, OnError> errorHandlers;
  OnError defaultErrorHandler = ForegroundHandler::BuiltInDefaultHandler;

  std::mutex notifyQueueLock;  // NotifyQueueLock: notifyQueue, notifyHandlers
  std::deque<protocol::Notify> notifyQueue;
  uint64_t clearCount = 0;  // a delivery stops when the queue was cleared under it
  std::map<int32_t, ForegroundHandler::NotifyHandler> notifyHandlers;

  std::mutex gameHandlerLock;  // the game's two handlers and the stop action
  ForegroundHandler::MissionProgressHandler missionProgressHandler;
  ForegroundHandler::StatisticValueChangedHandler statisticValueChangedHandler;
  std::function<void()> stopAction;

  std::mutex attachLock;
  const platform::Application* attachedTo = nullptr;  // guarded by attachLock
};

State& TheState() {
  static State state;
  return state;
}

class DeliveryBehaviour : public platform::Behaviour {
 public:
  void Update(const platform::FrameTime& /*time*/) override { ForegroundHandler::Deliver(); }
  void OnApplicationQuit() override {
    platform::EngineLog::Log("游戏结束");
    std::function<void()> stop;
    {
      std::lock_guard lock(TheState().gameHandlerLock);
      stop = TheState().stopAction;
    }
    if (stop) {
      stop();
    }
  }
};

State& Used() {
  ForegroundHandler::Attach();
  return TheState();
}

// The notice in the JSON form of the log lines.
std::string TextForm(const protocol::Notify& notify) {
  protocol::JsonText json = protocol::MessageToJson(notify);
  return json.ok ? json.text : notify.ShortDebugString();
}

void Report(const char* what, const std::exception& failure) {
  platform::EngineLog::Exception(std::string(what) + ": " + failure.what(), "");
}

}  // namespace

void ForegroundHandler::Attach() {
  if (!platform::Application::Exists()) {
    return;
  }
  State& state = TheState();
  platform::Application& application = platform::Application::Current();
  std::lock_guard lock(state.attachLock);
  if (state.attachedTo == &application) {
    return;
  }
  state.attachedTo = &application;
  application.MainThread().Post([] {
    platform::Application::Current().AddPersistent(std::make_shared<DeliveryBehaviour>());
  });
}

void ForegroundHandler::SetStopAction(std::function<void()> stop) {
  std::lock_guard lock(TheState().gameHandlerLock);
  TheState().stopAction = std::move(stop);
}

void ForegroundHandler::RegisterErrorHandler(int32_t code, OnError onError) {
  State& state = Used();
  std::lock_guard lock(state.errorLock);
  if (onError) {
    state.errorHandlers[code] = std::move(onError);
  } else {
    state.errorHandlers.erase(code);
  }
}

void ForegroundHandler::RegisterDefaultHandler(OnError onError) {
  State& state = Used();
  std::lock_guard lock(state.errorLock);
  state.defaultErrorHandler = std::move(onError);
}

void ForegroundHandler::RegisterNotifyHandler(int32_t type, NotifyHandler handler) {
  State& state = Used();
  std::lock_guard lock(state.notifyQueueLock);
  if (handler) {
    state.notifyHandlers[type] = std::move(handler);
  } else {
    state.notifyHandlers.erase(type);
  }
}

void ForegroundHandler::EnQueueError(int32_t code, const std::string& msg) {
  State& state = Used();
  std::lock_guard lock(state.errorLock);
  state.errorQueue.emplace_back(code, msg);
}

void ForegroundHandler::EnQueueNotifies(const std::vector<protocol::Notify>& notifies) {
  State& state = Used();
  std::lock_guard lock(state.notifyQueueLock);
  state.notifyQueue.insert(state.notifyQueue.end(), notifies.begin(), notifies.end());
}

void ForegroundHandler::ClearQueue() {
  State& state = Used();
  {
    std::lock_guard lock(state.errorLock);
    state.errorQueue.clear();
  }
  std::lock_guard lock(state.notifyQueueLock);
  state.notifyQueue.clear();
  ++state.clearCount;
}

void ForegroundHandler::SetMissionProgressHandler(MissionProgressHandler handler) {
  std::lock_guard lock(Used().gameHandlerLock);
  TheState().missionProgressHandler = std::move(handler);
}

void ForegroundHandler::SetStatisticValueChangedHandler(StatisticValueChangedHandler handler) {
  std::lock_guard lock(Used().gameHandlerLock);
  TheState().statisticValueChangedHandler = std::move(handler);
}

void ForegroundHandler::NotifyMissionProgress(int32_t type, int32_t key, int32_t progress) {
  State& state = Used();
  {
    std::lock_guard lock(state.gameHandlerLock);
    if (!state.missionProgressHandler) {
      return;
    }
  }
  if (!platform::Application::Exists()) {
    return;
  }
  platform::Application::Current().MainThread().Post([type, key, progress] {
    MissionProgressHandler handler;
    {
      std::lock_guard lock(TheState().gameHandlerLock);
      handler = TheState().missionProgressHandler;
    }
    if (handler) {
      handler(type, key, progress);
    }
  });
}

void ForegroundHandler::NotifyStatisticData(const std::string& key, int32_t value) {
  State& state = Used();
  {
    std::lock_guard lock(state.gameHandlerLock);
    if (!state.statisticValueChangedHandler) {
      return;
    }
  }
  if (!platform::Application::Exists()) {
    return;
  }
  platform::Application::Current().MainThread().Post([key, value] {
    StatisticValueChangedHandler handler;
    {
      std::lock_guard lock(TheState().gameHandlerLock);
      handler = TheState().statisticValueChangedHandler;
    }
    if (handler) {
      handler(key, value);
    }
  });
}

void ForegroundHandler::Deliver() {
  State& state = TheState();
  std::deque<Error> errors;
  {
    std::lock_guard lock(state.errorLock);
    errors.swap(state.errorQueue);
  }
  for (const Error& error : errors) {
    OnError handler;
    {
      std::lock_guard lock(state.errorLock);
      auto it = state.errorHandlers.find(error.Code);
      handler = it != state.errorHandlers.end() ? it->second : state.defaultErrorHandler;
    }
    if (!handler) {
      continue;
    }
    // A failing handler must not cost the errors after it.
    try {
      handler(error.Code, error.Msg);
    } catch (const std::exception& failure) {
      Report("error handler", failure);
    }
  }

  std::vector<protocol::Notify> notifies;
  uint64_t clearCount = 0;
  {
    std::lock_guard lock(state.notifyQueueLock);
    notifies.assign(state.notifyQueue.begin(), state.notifyQueue.end());
    clearCount = state.clearCount;
  }
  for (const protocol::Notify& notify : notifies) {
    NotifyHandler handler;
    {
      std::lock_guard lock(state.notifyQueueLock);
      auto it = state.notifyHandlers.find(notify.type());
      if (it != state.notifyHandlers.end()) {
        handler = it->second;
      }
    }
    try {
      if (handler) {
        handler(notify);
      } else {
        OnError onError;
        {
          std::lock_guard lock(state.errorLock);
          int32_t code = static_cast<int32_t>(Consts::ErrorCode::NotifyHandlerNotRegistered);
          auto it = state.errorHandlers.find(code);
          onError = it != state.errorHandlers.end() ? it->second : state.defaultErrorHandler;
        }
        if (onError) {
          onError(static_cast<int32_t>(Consts::ErrorCode::NotifyHandlerNotRegistered),
                  "消息(" + TextForm(notify) + ")的请求方法未注册");
        }
      }
    } catch (const std::exception& failure) {
      // The notice stays queued, ahead of the ones not yet handled, for the next frame.
      Report("notice handler", failure);
      return;
    }
    std::lock_guard lock(state.notifyQueueLock);
    if (state.clearCount != clearCount) {
      return;  // a handler stopped the back end: the rest was dropped
    }
    state.notifyQueue.pop_front();
  }
}

void ForegroundHandler::BuiltInDefaultHandler(int32_t code, const std::string& msg) {
  std::string safeMsg = MaskSecrets(msg);
  if (code < static_cast<int32_t>(Consts::ErrorCode::DropOpLogBegin)) {
    platform::EngineLog::Log(std::to_string(code) + ", " + safeMsg);
    return;
  }
  DataService::DB().Clear(Consts::Pid());
  std::string text = std::to_string(code) + ", " + safeMsg + ", 清除本地数据并退出游戏";
  platform::EngineLog::Log(text);
  Logger::GetLogger()->Fatal(text);
}

}  // namespace backend
