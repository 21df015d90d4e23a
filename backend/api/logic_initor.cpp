#include "backend/api/logic_initor.h"

#include <atomic>

#include "backend/api/api.h"
#include "backend/api/async_executor.h"
#include "backend/api/consts.h"
#include "backend/data/data_service.h"
#include "backend/luasup/lua_env_manager.h"
#include "backend/luasup/update_holder.h"
#include "platform/core/engine_log.h"
#include "platform/lua/lua_exception.h"

namespace backend {
namespace {

std::atomic<bool> inited{false};

void StopThreads() {
  Api::CommonReqAsyncExecutor().Destroy();
  OpLogManager::Destroy();
}

}  // namespace

bool LogicInitor::Init() {
  if (inited.load()) {
    Destroy();
  }
  if (Error error = DataService::DB().Init(); error.Code != 0) {
    platform::EngineLog::Error(error.Msg);
    return false;
  }
  Api::CommonReqAsyncExecutor().Init();
  Consts::SetDeviceId(0);
  OpLogManager::Init();
  try {
    LuaEnvManager::Init();
  } catch (const platform::LuaException& failure) {
    platform::EngineLog::Error(failure.what());
    StopThreads();
    Api::AbandonPending();
    return false;
  }
  ForegroundHandler::SetStopAction([] { Destroy(); });
  UpdateHolder::Instance().enableUpdateCheckTimer = true;
  inited.store(true);
  return true;
}

void LogicInitor::Destroy() {
  if (!inited.load()) {
    return;
  }
  UpdateHolder::Instance().enableUpdateCheckTimer = false;
  StopThreads();
  LuaEnvManager::Destroy();
  ForegroundHandler::ClearQueue();
  Api::AbandonPending();
  inited.store(false);
}

bool LogicInitor::IsInited() {
  return inited.load();
}

bool LogicInitor::UpdateCheckEnabled() {
  return UpdateHolder::Instance().enableUpdateCheckTimer;
}

void LogicInitor::UpdateLua(bool isNetworkOk, UpdateStageHandler handler) {
  UpdateHolder& holder = UpdateHolder::Instance();
  holder.ProgressHandler = std::move(handler);
  if (isNetworkOk) {
    holder.StartUpdateCheck(true);
  } else {
    holder.OnFail(true);
  }
}

void LogicInitor::RegisterErrorHandler(int32_t code, OnError handler) {
  ForegroundHandler::RegisterErrorHandler(code, std::move(handler));
}

void LogicInitor::RegisterDefaultErrorHandler(OnError handler) {
  ForegroundHandler::RegisterDefaultHandler(std::move(handler));
}

void LogicInitor::RegisterNotifyHandler(int32_t type, ForegroundHandler::NotifyHandler handler) {
  ForegroundHandler::RegisterNotifyHandler(type, std::move(handler));
}

void LogicInitor::RegisterOpLogNumChangedHandler(OpLogManager::OpLogNumChanged handler) {
  OpLogManager::SetOnOpLogNumChanged(std::move(handler));
}

void LogicInitor::RegisterMissionProgressHandler(
    ForegroundHandler::MissionProgressHandler handler) {
  ForegroundHandler::SetMissionProgressHandler(std::move(handler));
}

void LogicInitor::RegisterStatisticValueChangedHandler(
    ForegroundHandler::StatisticValueChangedHandler handler) {
  ForegroundHandler::SetStatisticValueChangedHandler(std::move(handler));
}

void LogicInitor::SetUptimeProvider(ServerTime::UptimeProvider provider) {
  ServerTime::SetUptimeProvider(std::move(provider));
}

void LogicInitor::SetRecover(std::function<void(int32_t code, const std::string& msg)> recover) {
  Api::SetRecover(std::move(recover));
}

}  // namespace backend
