#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/api/on_error.h"

namespace protocol {
class Notify;
}

namespace backend {

// Carries errors and server notices from the back end's threads to the main thread. Any thread
// posts; once per frame the main thread delivers every queued error to the handler of its code
// (else the default handler) and every queued notice to the handler of its type (else code -6).
// Locks are held only to copy and remove, never while a handler runs, so handlers may post;
// what they post waits for the next frame.
class ForegroundHandler {
 public:
  using NotifyHandler = std::function<void(const protocol::Notify& notify)>;
  using MissionProgressHandler = std::function<void(int32_t type, int32_t key, int32_t progress)>;
  using StatisticValueChangedHandler = std::function<void(const std::string& key, int32_t value)>;

  // A later registration replaces the earlier; an empty handler removes it.
  static void RegisterErrorHandler(int32_t code, OnError onError);
  static void RegisterDefaultHandler(OnError onError);
  static void RegisterNotifyHandler(int32_t type, NotifyHandler handler);

  static void EnQueueError(int32_t code, const std::string& msg);
  static void EnQueueNotifies(const std::vector<protocol::Notify>& notifies);
  // Drops every undelivered error and notice; the handlers stay.
  static void ClearQueue();

  // The game's handlers; a post queues a call of the handler current when it runs onto the
  // main-thread dispatcher, and nothing while none is set.
  static void SetMissionProgressHandler(MissionProgressHandler handler);
  static void SetStatisticValueChangedHandler(StatisticValueChangedHandler handler);
  static void NotifyMissionProgress(int32_t type, int32_t key, int32_t progress);
  static void NotifyStatisticData(const std::string& key, int32_t value);

  // One frame's delivery; the engine object runs it once per frame. Main thread.
  static void Deliver();
  // The handler in force until the game registers its own: codes below 100 are logged, codes
  // from 100 up delete the player's local rows and end the application through Logger.Fatal.
  static void BuiltInDefaultHandler(int32_t code, const std::string& msg);

  // Creates the engine object on the running application if it has none yet; the first use of
  // any operation above does it too. Its end ("游戏结束") runs the stop action.
  static void Attach();
  // What the end of the engine object runs: the back end's stop.
  static void SetStopAction(std::function<void()> stop);
};

}  // namespace backend
