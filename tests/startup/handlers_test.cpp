// The handlers the start-up installs in the back end: each failure code and each notice type
// with its effect on the running game, delivered the way the back end delivers them (its queues,
// once a frame), with the rules and the store of a started back end and the stand-in servers.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/api.h"
#include "backend/api/consts.h"
#include "backend/api/server_time.h"
#include "backend/data/data_service.h"
#include "backend/data/email_state.h"
#include "backend/http/foreground_handler.h"
#include "backend/log/logger.h"
#include "game/startup/game_manager.h"
#include "game/state/global_data.h"
#include "protocol/gs.pb.h"
#include "protocol/player_db_data.pb.h"
#include "protocol/senders/gs.h"
#include "protocol/system.pb.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_network.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_translate.h"
#include "tests/startup/startup_world.h"
#include "ui/framework/global_tips.h"

namespace startup_test {
namespace {

using game::GameManager;
using sdk::ZylTranslate;

std::string Tr(const std::string& key) {
  return ZylTranslate::Translate(key);
}

// The tip of a recovery: the code's own error text where the tables have one.
std::string RecoveryTip(int32_t code) {
  const std::string key = "Error" + std::to_string(code);
  return ZylTranslate::HasTranslate(key) ? Tr(key) : ZylTranslate::Translate("RecoverTip", code);
}

protocol::Player Farm() {
  protocol::Player player;
  player.set_gold(500);
  protocol::PlantingTree& tree = (*player.mutable_planting_trees())[1];
  tree.set_type(1);
  tree.set_level(1);
  return player;
}

protocol::Notify Notice(int32_t type, const google::protobuf::Message& payload) {
  protocol::Notify notify;
  notify.set_type(type);
  notify.set_data(payload.SerializeAsString());
  return notify;
}

class HandlersTest : public StartupWorld {
 protected:
  void SetUp() override {
    StartupWorld::SetUp();
    StartServers();
    StartGame(Farm());
    OpenPanels();
  }

  // The farm as a running game holds it: the stored record, the panels, no notice open.
  void Reset() {
    backend::DataService::DB().UpdatePlayerAndClearOpLog(pid(), Farm().SerializeAsString());
    if (!HomeOpened()) {
      OpenPanels();
    }
    ui::GlobalTips::Clear();
    sdk::ZylNetwork::offlineStatus = false;
    sdk::ZylSDKHttp::isNetworkOk = true;
  }

  // Sends the removal of a notice as the handlers do; its result code.
  int32_t DeleteNotice(int64_t id) {
    protocol::DeleteEmailReq req;
    req.add_email_ids(id);
    std::optional<int32_t> code;
    protocol::Gs::DeleteEmail(req, [&code](backend::CommonResp<protocol::DeleteEmailResp> resp) {
      code = resp.Error.Code;
    });
    EXPECT_TRUE(RunUntil([&] { return code.has_value(); }));
    return code.value_or(-100);
  }

  bool LocalCopyKept() { return backend::DataService::DB().GetPlayer(pid()).has_value(); }

  void Deliver(int32_t code, const std::string& msg) {
    backend::ForegroundHandler::EnQueueError(code, msg);
    Frame();
  }
  void Deliver(const std::vector<protocol::Notify>& notices) {
    backend::ForegroundHandler::EnQueueNotifies(notices);
    Frame();
  }
};

TEST_F(HandlersTest, EachFailureCodeHasItsEffect) {
  struct Case {
    int32_t code;
    bool restarts;     // to the title screen with the login
    std::string tip;   // the modal tip left open ("" for none)
    bool clearsLocal;  // the player's stored record is deleted
  };
  const std::string restart = Tr("NeedRestartGame");
  const std::vector<Case> cases = {
      // Logged only.
      {-1, false, "", false},
      {-2, false, "", false},
      {-5, false, "", false},
      {-7, false, "", false},
      {-8, false, "", false},
      {-11, false, "", false},
      {1, false, "", false},
      {99, false, "", false},
      // Restart cases: the text, a hyphen and the code (two hyphens for a negative one).
      {-4, true, restart + "--4", false},
      {-6, true, restart + "--6", false},
      // Clear and recover, after the log upload.
      {-9, true, RecoveryTip(-9), true},
      {100, true, RecoveryTip(100), true},
      {10000, true, RecoveryTip(10000), true},
      {10001, true, RecoveryTip(10001), true},
      {10004, true, ZylTranslate::Translate("RecoverTip", 10004), true},
      {10007, true, RecoveryTip(10007), true},
      // Handlers of their own.
      {3, true, restart + "-3", false},
      {10005, true, restart + "\n" + Tr("RelogonTip"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    Reset();
    const uint64_t restarts = GameManager::RestartCount();
    Deliver(c.code, "message " + std::to_string(c.code));
    if (c.tip.empty()) {
      for (int i = 0; i < 5; ++i) {
        Frame();
      }
      EXPECT_TRUE(Logged(std::to_string(c.code) + " message " + std::to_string(c.code)));
    } else {
      EXPECT_TRUE(RunUntil([&] { return !LastTip().empty(); }));
    }
    EXPECT_EQ(GameManager::RestartCount() != restarts, c.restarts);
    EXPECT_EQ(HomeOpened(), !c.restarts);
    EXPECT_EQ(LoginPanelsShown(), c.restarts);
    EXPECT_EQ(LastTip(), c.tip);
    EXPECT_EQ(LocalCopyKept(), !c.clearsLocal);
  }
}

TEST_F(HandlersTest, ARecoveryWaitsForTheLogUploadExceptAfterARulesFailure) {
  const uint64_t before = GameManager::RestartCount();
  GameManager::Recover(-2, "rules");
  EXPECT_EQ(GameManager::RestartCount(), before + 1) << "at once";
  EXPECT_EQ(LastTip(), RecoveryTip(-2));

  Reset();
  backend::Logger::GetLogger()->Error("what the upload carries");
  GameManager::Recover(100, "out of step");
  EXPECT_EQ(GameManager::RestartCount(), before + 1) << "the upload goes first";
  EXPECT_TRUE(HomeOpened());
  EXPECT_TRUE(RunUntil([&] { return GameManager::RestartCount() == before + 2; }));
  EXPECT_EQ(LastTip(), RecoveryTip(100));
}

TEST_F(HandlersTest, AnAuthenticationFailureForgetsAFullAccountButNotAGuest) {
  for (bool guest : {true, false}) {
    SCOPED_TRACE(guest ? "guest" : "full account");
    Reset();
    sdk::ZylSDK::Account(uid_);
    sdk::ZylSDK::Guest(guest);
    Deliver(3, "auth");
    EXPECT_EQ(sdk::ZylSDK::IsAccount(), guest);
    EXPECT_EQ(LastTip(), Tr("NeedRestartGame") + "-3");
  }
}

TEST_F(HandlersTest, TheOfflineIndicatorFollowsTheGameServer) {
  Deliver(-3, "connection refused");
  EXPECT_TRUE(sdk::ZylNetwork::offlineStatus);
  EXPECT_FALSE(sdk::ZylSDKHttp::isNetworkOk);
  EXPECT_TRUE(Logged("进入离线模式:connection refused"));
  EXPECT_TRUE(HomeOpened()) << "the game goes on offline";
  Deliver(-10, "");
  EXPECT_FALSE(sdk::ZylNetwork::offlineStatus);
  EXPECT_TRUE(sdk::ZylSDKHttp::isNetworkOk);
}

TEST_F(HandlersTest, ABoundGuestTakesTheWholeIdentityOrNothing) {
  struct Case {
    std::string message;
    bool taken;
  };
  const std::vector<Case> cases = {
      {R"({"user_id": 4000000000, "player_id": 77, "token": "new-token"})", true},
      {R"({"user_id": 5, "player_id": 77})", false},
      {R"({"player_id": 77, "token": "t"})", false},
      {R"({"user_id": -1, "player_id": 77, "token": "t"})", false},
      {R"({"user_id": 4294967296, "player_id": 77, "token": "t"})", false},
      {R"({"user_id": "5", "player_id": 77, "token": "t"})", false},
      {"not json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    sdk::ZylSDK::Account(uid_);
    sdk::ZylSDK::PlayerID(pid_);
    sdk::ZylSDK::Token(token_);
    sdk::ZylSDK::Guest(true);
    backend::Consts::InitUser(uid_, pid_, token_, "Android_Google");
    Deliver(10010, c.message);
    EXPECT_EQ(sdk::ZylSDK::Account(), c.taken ? 4000000000u : uid_);
    EXPECT_EQ(sdk::ZylSDK::PlayerID(), c.taken ? 77u : pid_);
    EXPECT_EQ(sdk::ZylSDK::Token(), c.taken ? "new-token" : token_);
    EXPECT_EQ(sdk::ZylSDK::IsGuest(), !c.taken);
    EXPECT_EQ(backend::Consts::Uid(), c.taken ? 4000000000u : uid_);
    EXPECT_EQ(backend::Consts::Token(), c.taken ? "new-token" : token_);
    EXPECT_EQ(backend::Consts::Channel(), "Android_Google");
  }
}

// ---- notices

protocol::Email Mail(int64_t id) {
  protocol::Email mail;
  mail.set_id(id);
  mail.set_from("farm");
  mail.set_send_timestamp(1'800'000'000);
  mail.set_content(R"({"Title": {"En": "Hello"}, "Content": {"En": "Welcome"}})");
  return mail;
}

const game::EmailInfo* MailboxEntry(int64_t id) {
  for (const game::EmailInfo& mail : game::GlobalData::emailList()) {
    if (mail.id == id) {
      return &mail;
    }
  }
  return nullptr;
}

TEST_F(HandlersTest, MailJoinsTheMailboxWithTheMarksOfThisDevice) {
  backend::EmailState::MarkEmailDeleted(2);
  backend::EmailState::MarkEmailRead(3);
  backend::EmailState::MarkEmailDrawn(3);
  Deliver({Notice(0, Mail(1)), Notice(0, Mail(2)), Notice(0, Mail(3)), Notice(0, Mail(1))});
  ASSERT_NE(MailboxEntry(1), nullptr);
  EXPECT_FALSE(MailboxEntry(1)->read);
  EXPECT_EQ(MailboxEntry(2), nullptr) << "deleted here";
  EXPECT_TRUE(Logged("邮件已删除，不再重复处理"));
  ASSERT_NE(MailboxEntry(3), nullptr);
  EXPECT_TRUE(MailboxEntry(3)->read);
  EXPECT_TRUE(MailboxEntry(3)->drawn);
  EXPECT_EQ(game::GlobalData::emailList().size(), 2u) << "the same mail twice is one mail";
  EXPECT_TRUE(game::GlobalData::isAnyEmailUnread());
}

// A payload that cannot be decoded is logged and dropped: the notices behind it still arrive,
// and it is not taken again every frame.
TEST_F(HandlersTest, AnUndecodableNoticeIsDroppedNotRetriedEveryFrame) {
  for (int32_t type : {0, 5, 6}) {
    SCOPED_TRACE("type " + std::to_string(type));
    game::GlobalData::emailList().clear();
    protocol::Notify broken;
    broken.set_type(type);
    broken.set_data("\xff\xff\xff");
    const int before = CountLogged("内容无法解析");
    Deliver({broken, Notice(0, Mail(40 + type))});
    for (int i = 0; i < 5; ++i) {
      Frame();
    }
    EXPECT_EQ(CountLogged("内容无法解析"), before + 1);
    EXPECT_NE(MailboxEntry(40 + type), nullptr) << "the notice behind it";
  }
}

protocol::ForbiddenLogin Ban(int64_t id, int64_t at, int64_t duration) {
  protocol::ForbiddenLogin ban;
  ban.set_id(id);
  ban.set_forbidden_at(at);
  ban.set_duration(duration);
  return ban;
}

int64_t NowS() {
  return backend::ServerTime::GetServerTime() / 1000;
}

TEST_F(HandlersTest, ABanRestartsWithTheTimeLeftOnceAndABanThatIsOverOnlyGoes) {
  const int64_t now = NowS();
  Deliver({Notice(5, Ban(501, now - 100, 3700))});
  ASSERT_TRUE(RunUntil([&] { return !LastTip().empty(); }));
  EXPECT_FALSE(HomeOpened());
  EXPECT_TRUE(LoginPanelsShown());
  const std::string tip = LastTip();
  EXPECT_TRUE(tip ==
                  ZylTranslate::Translate("ForbiddenTip", sdk::ZylMath::TimestampToString(3600)) ||
              tip == ZylTranslate::Translate("ForbiddenTip", sdk::ZylMath::TimestampToString(3599)))
      << tip;
  EXPECT_TRUE(backend::Api::IsNotifyHandled(5, 501));

  // The same notice again: handled already.
  Reset();
  const uint64_t restarts = GameManager::RestartCount();
  Deliver({Notice(5, Ban(501, now - 100, 3700))});
  for (int i = 0; i < 20; ++i) {
    Frame();
  }
  EXPECT_TRUE(Logged("封号通知已处理过，不再重复处理"));
  EXPECT_EQ(GameManager::RestartCount(), restarts);

  // A ban that is over: recorded and deleted, nothing else.
  Deliver({Notice(5, Ban(502, now - 7200, 3600))});
  EXPECT_TRUE(backend::Api::IsNotifyHandled(5, 502));
  ASSERT_TRUE(RunUntil([] { return !backend::Api::InRequest(); }));
  EXPECT_NE(DeleteNotice(502), 0) << "the notice was deleted already";
  EXPECT_EQ(GameManager::RestartCount(), restarts);
  EXPECT_TRUE(HomeOpened());
  EXPECT_TRUE(TipTexts().empty());
}

// Ban times are seconds in 64 bits: a ban longer than 2^31 seconds is a ban, shown with the
// longest time the countdown text can say, and an end past the largest time saturates.
TEST_F(HandlersTest, ABanLongerThanThirtyTwoBitsOfSecondsStillBans) {
  const std::string longest = ZylTranslate::Translate(
      "ForbiddenTip", sdk::ZylMath::TimestampToString(std::numeric_limits<int32_t>::max()));
  const int64_t durations[] = {int64_t{3'153'600'000}, std::numeric_limits<int64_t>::max()};
  int64_t id = 520;
  for (int64_t duration : durations) {
    SCOPED_TRACE("duration " + std::to_string(duration));
    Reset();
    const uint64_t restarts = GameManager::RestartCount();
    Deliver({Notice(5, Ban(++id, NowS(), duration))});
    ASSERT_TRUE(RunUntil([&] { return !LastTip().empty(); }));
    EXPECT_EQ(GameManager::RestartCount(), restarts + 1);
    EXPECT_EQ(LastTip(), longest);
  }
}

TEST_F(HandlersTest, ALiftedBanClearsTheStoredBan) {
  backend::DataService::DB().ForbiddenLogin(pid());
  ASSERT_GT(backend::DataService::DB().GetUserForbiddenLoginLeftTime(pid()), 0);
  Deliver({Notice(5, Ban(503, NowS(), 0))});
  EXPECT_TRUE(Logged("解封"));
  EXPECT_EQ(backend::DataService::DB().GetUserForbiddenLoginLeftTime(pid()), 0);
  EXPECT_TRUE(backend::Api::IsNotifyHandled(5, 503));
  EXPECT_TRUE(HomeOpened());
}

// The notice is recorded before its removal: a removal that fails leaves only its log line.
TEST_F(HandlersTest, ABanWhoseRemovalFailsOnlyLogs) {
  ASSERT_EQ(DeleteNotice(504), 0);
  const uint64_t restarts = GameManager::RestartCount();
  Deliver({Notice(5, Ban(504, NowS(), 3600))});
  ASSERT_TRUE(RunUntil([&] { return Logged("删除通知失败"); }));
  EXPECT_TRUE(backend::Api::IsNotifyHandled(5, 504));
  EXPECT_EQ(GameManager::RestartCount(), restarts);
  EXPECT_TRUE(TipTexts().empty());
}

TEST_F(HandlersTest, AnAdRewardIsClaimedOnceAndAFailedClaimIsTakenAgainLater) {
  protocol::AdsRewardInfo reward;
  reward.set_task_id(0xF000000000000001ull);
  const auto taskId = static_cast<int64_t>(reward.task_id());
  Deliver({Notice(6, reward)});
  ASSERT_TRUE(RunUntil([&] { return backend::Api::IsNotifyHandled(6, taskId); }));
  Deliver({Notice(6, reward)});
  EXPECT_TRUE(Logged("广告通知已处理过，不再重复处理"));

  // A reward the record has claimed already: the claim fails and the notice stays open.
  protocol::AdsRewardInfo claimed;
  claimed.set_task_id(900);
  protocol::GetObjectReq req;
  req.set_type(6);
  req.set_id(900);
  std::optional<int32_t> first;
  protocol::Gs::GetObject(
      req, [&](backend::CommonResp<protocol::GetObjectResp> resp) { first = resp.Error.Code; });
  ASSERT_TRUE(RunUntil([&] { return first.has_value(); }));
  ASSERT_EQ(*first, 0);
  Deliver({Notice(6, claimed)});
  ASSERT_TRUE(RunUntil([&] { return Logged("Get Object Fail, "); }));
  EXPECT_FALSE(backend::Api::IsNotifyHandled(6, 900));
}

// A restart while a notice's removal is out: its answer still acts, on the title screen.
TEST_F(HandlersTest, ABanRemovalAnsweredAfterARestartStillShowsItsTip) {
  Deliver({Notice(5, Ban(505, NowS(), 7200))});
  ASSERT_TRUE(backend::Api::InRequest()) << "the removal is out";
  GameManager::RestartGame(true);
  EXPECT_FALSE(HomeOpened());
  ASSERT_TRUE(RunUntil([&] { return !LastTip().empty(); }));
  EXPECT_TRUE(TitleShown());
  EXPECT_TRUE(LoginPanelsShown());
  EXPECT_EQ(TipTexts().size(), 1u);
}

}  // namespace
}  // namespace startup_test
