// What the back end's failures and the server's notices do to the running game, the restart and
// the recovery.
#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/api/api.h"
#include "backend/api/consts.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/data/email_state.h"
#include "backend/log/logger.h"
#include "game/startup/game_manager.h"
#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/senders/gs.h"
#include "protocol/system.pb.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_network.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/loading/game_loading.h"
#include "ui/mail/emails_ui.h"

namespace game {
namespace {

using platform::EngineLog;
using sdk::ZylTranslate;

uint64_t restarts = 0;

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

// A modal tip with one "OK" that closes it.
void OkTip(const std::string& content) {
  ui::GlobalTips::addTip(content, Tr("OK"), nullptr, true);
}

// The payload of a notice, decoded. One that cannot be decoded never will be: it is logged and
// dropped, since a handler that failed would leave it queued, taken again every frame ahead of
// every notice behind it.
template <class Message>
std::optional<Message> Decode(const protocol::Notify& notify) {
  Message message;
  if (!message.ParseFromString(notify.data())) {
    EngineLog::Error("通知" + std::to_string(notify.type()) + "的内容无法解析，已丢弃");
    return std::nullopt;
  }
  return message;
}

// Seconds left of a ban that ends at forbiddenAt + duration, from now; the sum saturates.
int64_t BanSecondsLeft(const protocol::ForbiddenLogin& ban, int64_t nowS) {
  int64_t end = 0;
  if (__builtin_add_overflow(ban.forbidden_at(), ban.duration(), &end)) {
    end = ban.duration() > 0 ? std::numeric_limits<int64_t>::max()
                             : std::numeric_limits<int64_t>::min();
  }
  int64_t left = 0;
  if (__builtin_sub_overflow(end, nowS, &left)) {
    left = end > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return left;
}

// The identity a guest's binding hands over.
struct BoundIdentity {
  uint32_t userId = 0;
  uint32_t playerId = 0;
  std::string token;
};

bool ReadUint32(const nlohmann::json& object, const char* key, uint32_t* out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) {
    return false;
  }
  if (it->is_number_unsigned()) {
    const auto value = it->get<uint64_t>();
    *out = static_cast<uint32_t>(value);
    return value <= std::numeric_limits<uint32_t>::max();
  }
  const auto value = it->get<int64_t>();
  *out = static_cast<uint32_t>(value);
  return value >= 0 && value <= std::numeric_limits<uint32_t>::max();
}

// A JSON object with the numbers "user_id" and "player_id" (unsigned 32-bit) and the text
// "token"; nullopt when one of them is missing or out of range.
std::optional<BoundIdentity> ReadBoundIdentity(const std::string& text) {
  const auto message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object()) {
    return std::nullopt;
  }
  BoundIdentity identity;
  const auto token = message.find("token");
  if (!ReadUint32(message, "user_id", &identity.userId) ||
      !ReadUint32(message, "player_id", &identity.playerId) || token == message.end() ||
      !token->is_string()) {
    return std::nullopt;
  }
  identity.token = token->get<std::string>();
  return identity;
}

}  // namespace

uint64_t GameManager::RestartCount() {
  return restarts;
}

std::string GameManager::ForbiddenTipText(int64_t secondsLeft) {
  const int64_t clamped = std::clamp<int64_t>(secondsLeft, 0, std::numeric_limits<int32_t>::max());
  return ZylTranslate::Translate("ForbiddenTip",
                                 sdk::ZylMath::TimestampToString(static_cast<int32_t>(clamped)));
}

void GameManager::RestartGame(bool showLogin) {
  isRestartGame = true;
  ++restarts;
  ui::GlobalTips::Clear();
  ui::GlobalUI::ClearGlobalUI();
  GlobalData::missionModel().ClearHandle();
  if (showLogin) {
    ui::GameLoading::GameBuildSDK();
  }
}

// ---- error codes

void GameManager::DefaultErrorHandler(int32_t code, const std::string& msg) {
  const int32_t updateFail = static_cast<int32_t>(backend::Consts::ErrorCode::UpdatePlayerDataFail);
  const int32_t noHandler =
      static_cast<int32_t>(backend::Consts::ErrorCode::NotifyHandlerNotRegistered);
  if (code == updateFail || code == noHandler) {
    RestartGame(true);
    OkTip(Tr("NeedRestartGame") + "-" + std::to_string(code));
    return;
  }
  EngineLog::Error(ZylTranslate::Format("{0} {1}", {std::to_string(code), msg}));
  const int32_t timeChanged = static_cast<int32_t>(backend::Consts::ErrorCode::TimeChanged);
  if (code >= static_cast<int32_t>(backend::Consts::ErrorCode::DropOpLogBegin) ||
      code == timeChanged) {
    backend::DataService::DB().Clear(backend::Consts::Pid());
    const std::string text =
        ZylTranslate::Format("{0}, {1}, 清除本地数据并重进游戏", {std::to_string(code), msg});
    EngineLog::Log(text);
    backend::Logger::GetLogger()->Error(text);
    Recover(code, msg);
  }
}

void GameManager::Recover(int32_t code, const std::string&) {
  auto recovery = [code] {
    RestartGame(true);
    const std::string key = "Error" + std::to_string(code);
    OkTip(ZylTranslate::HasTranslate(key) ? Tr(key) : ZylTranslate::Translate("RecoverTip", code));
  };
  if (code == static_cast<int32_t>(backend::Consts::ErrorCode::CallLuaError)) {
    recovery();
    return;
  }
  if (!platform::Application::Exists()) {
    recovery();
    return;
  }
  // The recovery follows the upload whatever its outcome.
  platform::Application::Current().Tasks().Start(
      backend::Api::UploadLog(recovery, [recovery](int32_t, const std::string&) { recovery(); }),
      "Api.UploadLog");
}

void GameManager::OnAuthFail(int32_t code, const std::string&) {
  if (!sdk::ZylSDK::IsGuest()) {
    sdk::ZylSDK::ClearAccount();
  }
  EngineLog::Log("RestartGame");
  RestartGame(true);
  OkTip(Tr("NeedRestartGame") + "-" + std::to_string(code));
}

void GameManager::OnLoggedOnAnotherDevice(int32_t, const std::string&) {
  EngineLog::Log("清除本地数据并重新登陆");
  backend::DataService::DB().Clear(backend::Consts::Pid());
  RestartGame(true);
  OkTip(Tr("NeedRestartGame") + "\n" + Tr("RelogonTip"));
}

void GameManager::OnHttpError(int32_t, const std::string& msg) {
  EngineLog::Log("进入离线模式:" + msg);
  sdk::ZylNetwork::offlineStatus = true;
  sdk::ZylSDKHttp::isNetworkOk = false;
}

void GameManager::OnHttpOk(int32_t, const std::string&) {
  sdk::ZylNetwork::offlineStatus = false;
  sdk::ZylSDKHttp::isNetworkOk = true;
}

void GameManager::OnGuestBindAccountErr(int32_t, const std::string& msg) {
  // Only a whole identity is taken: without one of the three the stored account stays as it is.
  const std::optional<BoundIdentity> identity = ReadBoundIdentity(msg);
  if (!identity) {
    EngineLog::Error("游客绑定通知缺少账号信息，未处理");
    return;
  }
  sdk::ZylSDK::Account(identity->userId);
  sdk::ZylSDK::PlayerID(identity->playerId);
  sdk::ZylSDK::Token(identity->token);
  sdk::ZylSDK::Guest(false);
  backend::Consts::InitUser(identity->userId, identity->playerId, identity->token,
                            sdk::ZylEnum::Name(sdk::ZylConfig::Channel()));
}

void GameManager::HandleMissionProgress(int32_t type, int32_t key, int32_t progress) {
  GlobalData::missionModel().UpdateMissionData(static_cast<MissionType>(type),
                                               static_cast<MissionKeyType>(key), progress);
}

void GameManager::HandleStatisticValueChanged(const std::string&, int32_t) {}

// ---- notices

void GameManager::HandleEmailNotify(const protocol::Notify& notify) {
  std::optional<protocol::Email> decoded = Decode<protocol::Email>(notify);
  if (!decoded) {
    return;
  }
  protocol::Email& email = *decoded;
  if (backend::EmailState::IsEmailDeleted(email.id())) {
    EngineLog::Log("邮件已删除，不再重复处理");
    return;
  }
  if (backend::EmailState::IsEmailRead(email.id())) {
    email.set_read(true);
  }
  if (backend::EmailState::IsEmailDrawn(email.id())) {
    email.set_drawn(true);
  }
  GlobalData::AddEmail(email);
  if (ui::EmailsUI* mailbox = ui::GlobalUI::emailsUI()) {
    mailbox->EmailsChangedHandle();
  }
}

void GameManager::HandleForbiddenLoginNotify(const protocol::Notify& notify) {
  const std::optional<protocol::ForbiddenLogin> decoded = Decode<protocol::ForbiddenLogin>(notify);
  if (!decoded) {
    return;
  }
  const protocol::ForbiddenLogin& ban = *decoded;
  if (backend::Api::IsNotifyHandled(notify.type(), ban.id())) {
    EngineLog::Log("封号通知已处理过，不再重复处理");
    return;
  }
  EngineLog::Log("收到封号/解封通知:" + ban.ShortDebugString());
  backend::Api::AddHandledNotify(notify.type(), ban.id());
  if (ban.duration() == 0) {
    EngineLog::Log("解封");
    backend::Api::UnForbiddenUserLogin();
    deleteNotify(ban.id());
    return;
  }
  deleteNotify(ban.id(), [ban] {
    const int64_t left = BanSecondsLeft(ban, backend::ServerTime::GetServerTime() / 1000);
    if (left < 0) {
      return;  // the ban is over
    }
    EngineLog::Log("封号");
    RestartGame(true);
    OkTip(ForbiddenTipText(left));
  });
}

void GameManager::HandleAdsRewardNotify(const protocol::Notify& notify) {
  const std::optional<protocol::AdsRewardInfo> reward = Decode<protocol::AdsRewardInfo>(notify);
  if (!reward) {
    return;
  }
  const int32_t type = notify.type();
  // The store keeps notice ids as 64-bit numbers: the task id keeps its bits.
  const auto taskId = static_cast<int64_t>(reward->task_id());
  if (backend::Api::IsNotifyHandled(type, taskId)) {
    EngineLog::Log("广告通知已处理过，不再重复处理");
    return;
  }
  protocol::GetObjectReq req;
  req.set_type(static_cast<uint32_t>(type));
  req.set_id(taskId);
  protocol::Gs::GetObject(
      std::move(req), [type, taskId](backend::CommonResp<protocol::GetObjectResp> resp) {
        if (resp.Error.Code == 0) {
          backend::Api::AddHandledNotify(type, taskId);
          return;
        }
        EngineLog::Error(ZylTranslate::Format("Get Object Fail, {0}, {1}",
                                              {std::to_string(resp.Error.Code), resp.Error.Msg}));
      });
}

void GameManager::deleteNotify(int64_t notifyId, std::function<void()> action) {
  protocol::DeleteEmailReq req;
  req.add_email_ids(notifyId);
  protocol::Gs::DeleteEmail(
      std::move(req),
      [action = std::move(action)](backend::CommonResp<protocol::DeleteEmailResp> resp) {
        if (resp.Error.Code != 0) {
          EngineLog::Log("删除通知失败");
          return;
        }
        if (action) {
          action();
        }
      });
}

}  // namespace game
