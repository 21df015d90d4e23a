#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backend/api/on_error.h"
#include "backend/api/server_time.h"
#include "backend/api/update_stage.h"
#include "backend/http/foreground_handler.h"
#include "backend/http/op_log_manager.h"

namespace backend {

// Starts and stops the whole back end and passes the game's handlers and providers on. Main
// thread.
class LogicInitor {
 public:
  // Stops a running back end first; then the store, the request worker, the device id reset,
  // the sync thread and the Lua runtime, in this order. False (with nothing left running) when
  // the store or the Lua runtime fails to start.
  static bool Init();
  // The reverse: the worker (after a running action), the sync thread and its queue, the Lua
  // runtime, the undelivered errors and notices; a request that held the gateway completes with
  // -8. Nothing when stopped.
  static void Destroy();
  static bool IsInited();
  // Whether the periodic script check may run.
  static bool UpdateCheckEnabled();

  // Installs the stage handler of the script checks (kept for the periodic ones) and starts the
  // check at login; without network it reports at once Fail (3) when scripts are installed and
  // FailNoLua (6) when none are. The stages arrive on the main thread, in later frames once the
  // check runs (UpdateHolder).
  static void UpdateLua(bool isNetworkOk, UpdateStageHandler handler);

  static void RegisterErrorHandler(int32_t code, OnError handler);
  static void RegisterDefaultErrorHandler(OnError handler);
  static void RegisterNotifyHandler(int32_t type, ForegroundHandler::NotifyHandler handler);
  static void RegisterOpLogNumChangedHandler(OpLogManager::OpLogNumChanged handler);
  static void RegisterMissionProgressHandler(ForegroundHandler::MissionProgressHandler handler);
  static void RegisterStatisticValueChangedHandler(
      ForegroundHandler::StatisticValueChangedHandler handler);
  static void SetUptimeProvider(ServerTime::UptimeProvider provider);
  static void SetRecover(std::function<void(int32_t code, const std::string& msg)> recover);
};

}  // namespace backend
