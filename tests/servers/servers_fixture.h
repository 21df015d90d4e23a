#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/gs.pb.h"
#include "protocol/system.pb.h"
#include "standin/servers/game_server.h"
#include "standin/servers/servers_app.h"
#include "standin/servers/services_store.h"
#include "tests/support/temp_dir.h"

namespace servers_test {

// A signed-in player of the stand-in servers: what the game client sends, as bytes.
struct Player {
  uint32_t uid = 0;
  uint32_t pid = 0;
  std::string token;
};

// One operation of an upload.
struct Op {
  uint32_t seqId = 0;
  int32_t msgId = 0;
  std::string data;
  int64_t timestamp = 0;
};

// An upload's answer, or the HTTP status of a refusal.
struct Answer {
  int status = 0;
  protocol::SyncOpLogBatchResp resp;
  std::string body;
};

// The stand-in servers on free loopback ports, with helpers that talk to them as the client does.
class ServersFixture : public testing::Test {
 protected:
  void SetUp() override { StartServers(); }

  void StartServers(standin::ServersApp::Options options = {}) {
    options.dataDir = dir_.path();
    options.port = 0;
    std::string error;
    ASSERT_TRUE(app_.Start(options, &error)) << error;
  }

  // A guest whose token the services side issued.
  Player NewPlayer(const std::string& device) {
    std::optional<standin::Account> guest = app_.Store().CreateGuest(device);
    EXPECT_TRUE(guest.has_value());
    if (!guest) {
      return {};
    }
    return {guest->userId, guest->playerId, app_.Store().IssueToken(guest->userId)};
  }

  std::unique_ptr<httplib::SSLClient> GameClient() {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", app_.Game().Port());
    client->set_ca_cert_path(app_.Game().CaFile().c_str());
    client->enable_server_certificate_verification(true);
    client->set_keep_alive(true);
    client->set_read_timeout(10, 0);
    return client;
  }

  static httplib::Headers Headers(const Player& player) {
    return {{"Authorization", player.token}, {"Uid", std::to_string(player.uid)}, {"CV", "1"}};
  }

  static std::string LoginBody() {
    protocol::UserDataReq login;
    login.set_channel("debug");
    protocol::SyncOpLogBatchReq batch;
    protocol::OpLogItem* item = batch.add_log_logs();
    item->set_msg_id(1);
    item->set_data(login.SerializeAsString());
    return batch.SerializeAsString();
  }

  static std::string UploadBody(const std::vector<Op>& ops) {
    protocol::SyncOpLogBatchReq batch;
    for (const Op& op : ops) {
      protocol::OpLogItem* item = batch.add_log_logs();
      item->set_seq_id(op.seqId);
      item->set_msg_id(op.msgId);
      item->set_data(op.data);
      item->set_timestamp(op.timestamp);
    }
    return batch.SerializeAsString();
  }

  static Op Echo(uint32_t seqId, int64_t timestamp, const std::string& text = "hi") {
    protocol::EchoReq echo;
    echo.set_msg(text);
    return {seqId, protocol::Echo, echo.SerializeAsString(), timestamp};
  }

  // Server time now, as the client's clock would give it.
  static int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  Answer Post(httplib::SSLClient& client, const Player& player, const std::string& body) {
    Answer answer;
    auto res = client.Post("/", Headers(player), body, "application/octet-stream");
    if (!res) {
      return answer;
    }
    answer.status = res->status;
    answer.body = res->body;
    if (res->status == 200) {
      EXPECT_TRUE(answer.resp.ParseFromString(res->body));
    }
    return answer;
  }

  Answer Upload(const Player& player, const std::vector<Op>& ops) {
    auto client = GameClient();
    return Post(*client, player, UploadBody(ops));
  }

  testing_support::TempDir dir_;
  standin::ServersApp app_;
};

}  // namespace servers_test
