#include "backend/api/user_data.h"

#include <optional>
#include <string>
#include <vector>

#include "backend/api/api.h"
#include "backend/api/consts.h"
#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/http/http.h"
#include "backend/http/op_log_manager.h"
#include "backend/luasup/lua_env_manager.h"
#include "platform/core/engine_log.h"
#include "platform/lua/lua_exception.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/senders/gs.h"
#include "protocol/system.pb.h"

namespace backend {
namespace {

using OpLog = DataService::OpLog;
constexpr const char* kUpdateFailText = "更新玩家数据失败";

struct LoginOutcome {
  bool answered = false;
  protocol::UserDataResp answer;
  int32_t code = 0;
  std::string msg;
};

int32_t HttpError() {
  return static_cast<int32_t>(Consts::ErrorCode::HttpError);
}

std::optional<UserDataResp> Convert(const protocol::UserDataResp& answer) {
  UserDataResp resp;
  resp.Timestamp = answer.timestamp();
  resp.DeviceId = answer.device_id();
  resp.LastDeviceId = answer.last_device_id();
  resp.ForbiddenLoginLeftTime = answer.forbidden_login_left_time();
  resp.Player = std::make_shared<protocol::Player>();
  if (!resp.Player->ParseFromString(answer.player())) {
    return std::nullopt;
  }
  return resp;
}

// Takes the server's record in place of the stored one; false when the store refused.
bool TakeServerRecord(const protocol::UserDataResp& answer) {
  return DataService::DB().UpdatePlayerAndClearOpLog(Consts::Pid(), answer.player()).has_value();
}

void InitUserData(UserDataResp resp, const std::vector<OpLog>& opLogs,
                  std::function<void(const UserDataResp&)> onSuccess, const OnError& onError,
                  bool updateServerTime, bool updateDevice) {
  if (resp.ForbiddenLoginLeftTime <= 0) {
    resp.ForbiddenLoginLeftTime = DataService::DB().GetUserForbiddenLoginLeftTime(Consts::Pid());
  }
  OpLogManager::InitLogQueue(opLogs);
  Consts::SetSeqId(resp.Player->seq_id());
  if (updateServerTime) {
    ServerTime::SetServerTime(resp.Timestamp);
  }
  try {
    LuaEnvManager::deserializePlayerData(*resp.Player);
  } catch (const platform::LuaException& failure) {
    onError(static_cast<int32_t>(Consts::ErrorCode::CallLuaError), failure.what());
    return;
  }
  if (updateDevice) {
    protocol::LastDeviceIdUpdateReq report;
    report.set_device_id(Consts::DeviceId());
    Api::InsertOpLog(static_cast<int32_t>(protocol::LastDeviceIdUpdate), report, nullptr);
  }
  protocol::Gs::FixData(protocol::FixDataReq(),
                        [resp, onSuccess](backend::CommonResp<protocol::FixDataResp>) mutable {
                          resp.Player = nullptr;
                          if (LogicInitor::IsInited()) {
                            auto player = std::make_shared<protocol::Player>();
                            try {
                              LuaEnvManager::serializePlayerData(*player);
                              resp.Player = player;
                            } catch (const platform::LuaException& failure) {
                              platform::EngineLog::Error(failure.what());
                            }
                          }
                          onSuccess(resp);
                        });
}

void Offline(const protocol::Player& local, std::function<void(const UserDataResp&)> onSuccess,
             const OnError& onError) {
  UserDataResp resp;
  resp.Player = std::make_shared<protocol::Player>(local);
  InitUserData(resp, DataService::DB().GetAllOpLog(Consts::Pid()), std::move(onSuccess), onError,
               false, false);
}

void AnswerWithoutLocal(const protocol::UserDataResp& answer,
                        std::function<void(const UserDataResp&)> onSuccess,
                        const OnError& onError) {
  std::optional<UserDataResp> resp = Convert(answer);
  if (!resp) {
    onError(HttpError(), "the server's player record does not parse");
    return;
  }
  if (Error stored = DataService::DB().SetDeviceId(Consts::Pid(), resp->DeviceId);
      stored.Code != 0) {
    onError(stored.Code, stored.Msg);
    return;
  }
  if (!TakeServerRecord(answer)) {
    onError(static_cast<int32_t>(Consts::ErrorCode::UpdatePlayerDataFail), kUpdateFailText);
    return;
  }
  Consts::SetDeviceId(resp->DeviceId);
  platform::EngineLog::Log("使用服务器数据");
  InitUserData(*resp, {}, std::move(onSuccess), onError, true, true);
}

void AnswerWithLocal(const protocol::UserDataResp& answer, const protocol::Player& local,
                     std::function<void(const UserDataResp&)> onSuccess, const OnError& onError) {
  std::optional<UserDataResp> resp = Convert(answer);
  if (!resp) {
    onError(HttpError(), "the server's player record does not parse");
    return;
  }
  if (resp->LastDeviceId != Consts::DeviceId()) {
    platform::EngineLog::Log("更换设备，使用服务器数据");
    if (!TakeServerRecord(answer)) {
      onError(static_cast<int32_t>(Consts::ErrorCode::UpdatePlayerDataFail), kUpdateFailText);
      return;
    }
    InitUserData(*resp, {}, std::move(onSuccess), onError, true, true);
    return;
  }
  const uint32_t s = resp->Player->seq_id();
  const uint32_t l = local.seq_id();
  std::vector<OpLog> opLogs = DataService::DB().GetOpLogAfter(Consts::Pid(), s);
  const uint32_t n = static_cast<uint32_t>(opLogs.size());
  const bool useLocal =
      (n == 0 && l == s) || (n > 0 && opLogs.front().SeqId == s + 1u && l == s + n);
  if (useLocal) {
    resp->Player = std::make_shared<protocol::Player>(local);
    platform::EngineLog::Log("使用本地数据");
  } else {
    platform::EngineLog::Log("使用服务器数据, localSeqId:" + std::to_string(l) +
                             ", serverSeqId:" + std::to_string(s));
    if (!TakeServerRecord(answer)) {
      onError(static_cast<int32_t>(Consts::ErrorCode::UpdatePlayerDataFail), kUpdateFailText);
      return;
    }
    opLogs.clear();
  }
  InitUserData(*resp, opLogs, std::move(onSuccess), onError, true, false);
}

}  // namespace

platform::Task UserData::UserDataReq(bool isNetworkOk,
                                     std::function<void(const UserDataResp&)> onSuccess,
                                     OnError onError) {
  std::optional<protocol::Player> local;
  if (auto stored = DataService::DB().GetPlayer(Consts::Pid())) {
    protocol::Player player;
    // A stored record that does not decode counts as none: the server's copy is taken.
    if (player.ParseFromString(stored->Data)) {
      local = std::move(player);
    } else {
      platform::EngineLog::Error("the stored player record does not decode");
    }
  }
  if (local && !isNetworkOk) {
    Offline(*local, std::move(onSuccess), onError);
    co_return;
  }
  auto outcome = std::make_shared<LoginOutcome>();
  std::function<void(const protocol::UserDataResp&)> answered =
      [outcome](const protocol::UserDataResp& answer) {
        outcome->answered = true;
        outcome->answer = answer;
      };
  OnError failed = [outcome](int32_t code, const std::string& msg) {
    outcome->code = code;
    outcome->msg = msg;
  };
  // A named task: temporaries inside a co_await expression are not safe with this compiler.
  platform::Task call = Http::UserDataReq(local ? kTimeoutWithLocalS : kTimeoutWithoutLocalS,
                                          std::move(answered), std::move(failed));
  co_await std::move(call);
  if (!local) {
    if (outcome->answered) {
      AnswerWithoutLocal(outcome->answer, std::move(onSuccess), onError);
    } else {
      onError(outcome->code, outcome->msg);
    }
    co_return;
  }
  if (outcome->answered) {
    AnswerWithLocal(outcome->answer, *local, std::move(onSuccess), onError);
    co_return;
  }
  if (outcome->code == static_cast<int32_t>(Consts::ErrorCode::AuthFail) ||
      ServerTime::IsTimeChanged(0)) {
    onError(outcome->code, outcome->msg);
    co_return;
  }
  Offline(*local, std::move(onSuccess), onError);
}

}  // namespace backend
