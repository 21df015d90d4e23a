// Fuzz target: the client's reading of game-server answers. The first byte picks the HTTP
// status; the rest is the body, read as an upload answer, a login answer and an error body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/http/base_response.h"
#include "backend/http/game_server_answer.h"
#include "platform/core/http_client.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/system.pb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  static const int kStatuses[] = {200, 200, 400, 401, 500, 502, 0, 204};
  platform::HttpResult result;
  result.status = kStatuses[data[0] % 8];
  result.transportFailed = result.status == 0;
  result.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

  protocol::SyncOpLogBatchResp upload;
  backend::Error error = backend::ReadGameServerAnswer(result, upload);
  if (error.Code == 0) {
    for (const auto& notify : upload.notifies()) {
      protocol::Email email;
      (void)email.ParseFromString(notify.data());
    }
  }
  protocol::UserDataResp login;
  if (backend::ReadGameServerAnswer(result, login).Code == 0) {
    protocol::Player player;
    (void)player.ParseFromString(login.player());
  }
  (void)backend::BaseResponse::Parse(result.body);
  return 0;
}
