#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "backend/api/on_error.h"
#include "platform/core/task.h"

namespace protocol {
class Player;
}

namespace backend {

// What the player load hands the game.
struct UserDataResp {
  int64_t Timestamp = 0;  // server ms of the login answer; 0 when none was used
  uint32_t DeviceId = 0;
  uint32_t LastDeviceId = 0;
  int64_t ForbiddenLoginLeftTime = 0;        // seconds
  std::shared_ptr<protocol::Player> Player;  // null when the back end stopped meanwhile
};

// The player load of each login: the stored record and the game server's copy reconciled, the
// upload queue, the sequence counter, the clock and the rules set from the result. Main thread;
// exactly one callback runs.
class UserData {
 public:
  static constexpr int32_t kTimeoutWithLocalS = 2;
  static constexpr int32_t kTimeoutWithoutLocalS = 30;

  static platform::Task UserDataReq(bool isNetworkOk,
                                    std::function<void(const UserDataResp&)> onSuccess,
                                    OnError onError);
};

}  // namespace backend
