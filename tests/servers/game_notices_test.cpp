// Notices the game server pushes: mail with attachments and ad rewards, set up through its store,
// and the mail of an exchanged gift code.
#include <nlohmann/json.hpp>

#include "standin/servers/game_store.h"
#include "standin/servers/services_store.h"
#include "tests/servers/servers_fixture.h"

namespace {

using servers_test::Op;

// Checks which notices the game server adds to its answers once mail, ad rewards or gift codes
// have been set up. Each test fills the store, posts uploads through one client and parses the
// notices out of the answer, with an empty upload serving as a poll. A notice goes out once per
// login and comes back at the next login unless its mail was claimed or deleted, so the order of
// logins and polls decides what a test sees.
constexpr const char* kMail =
    R"({"objects":[{"type":1,"subtype":2,"num":50}],"title":{"En":"Hello"},)"
    R"("content":{"En":"A gift"}})";

class GameNoticesTest : public servers_test::ServersFixture {
 protected:
  void SetUp() override {
    ServersFixture::SetUp();
    player_ = NewPlayer("device-notices");
    client_ = GameClient();
  }

  standin::GameStore& Store() { return app_.Game().Store(); }

  // The mail ids and ad tasks of the notices in the answer to an empty upload.
  std::vector<int64_t> Pushed() {
    // Polling has a side effect: what this answer carries is not sent again before the next login,
    // so a second call in a row returns an empty list.
    const servers_test::Answer answer = Post(*client_, player_, UploadBody({}));
    EXPECT_EQ(answer.status, 200);
    std::vector<int64_t> ids;
    for (const protocol::Notify& notify : answer.resp.notifies()) {
      // The notice type decides which message its data is parsed as; types other than 0 and 6 are
      // skipped.
      if (notify.type() == 0) {
        protocol::Email email;
        EXPECT_TRUE(email.ParseFromString(notify.data()));
        ids.push_back(email.id());
      } else if (notify.type() == 6) {
        protocol::AdsRewardInfo reward;
        EXPECT_TRUE(reward.ParseFromString(notify.data()));
        // Task numbers are negated so that one list keeps both kinds in order of arrival: task 9
        // shows up as -9 and can't be mistaken for mail 9.
        ids.push_back(-static_cast<int64_t>(reward.task_id()));
      }
    }
    return ids;
  }

  // A failed ASSERT leaves only this function, so the calling test would still run on.
  void Login() { ASSERT_EQ(Post(*client_, player_, LoginBody()).status, 200); }

  servers_test::Player player_;
  std::unique_ptr<httplib::SSLClient> client_;
};

TEST_F(GameNoticesTest, AMailCarriesWhatWasSent) {
  // An id of 0 lets the store pick one, which it returns.
  const std::optional<int64_t> id = Store().SendMail(player_.pid, 0, "farm", kMail, 1'790'000'000);
  ASSERT_TRUE(id.has_value());
  const servers_test::Answer answer = Post(*client_, player_, UploadBody({}));
  ASSERT_EQ(answer.resp.notifies_size(), 1);
  EXPECT_EQ(answer.resp.notifies(0).type(), 0);
  protocol::Email email;
  ASSERT_TRUE(email.ParseFromString(answer.resp.notifies(0).data()));
  EXPECT_EQ(email.id(), *id);
  EXPECT_EQ(email.from(), "farm");
  EXPECT_EQ(email.to(), player_.pid);
  EXPECT_FALSE(email.read());
  EXPECT_FALSE(email.drawn());
  EXPECT_EQ(email.send_timestamp(), 1'790'000'000);
  EXPECT_EQ(email.content(), kMail);

  // An id of one's own, unless it is taken; content that is not a mail is never sent.
  EXPECT_EQ(Store().SendMail(player_.pid, 500, "farm", kMail, 0), 500);
  EXPECT_FALSE(Store().SendMail(player_.pid, 500, "farm", kMail, 0).has_value());
  // Valid JSON is not enough: the top level must be an object, `objects` an array of objects, and
  // `num` an integer. 1e3 equals 1000 but is written as a floating-point number, and 4294967296 is
  // 2^32, one more than 32 bits can hold.
  for (const char* content : {"not json", "[]", R"({"objects":{}})", R"({"objects":[1]})",
                              R"({"objects":[{"num":"50"}]})", R"({"objects":[{"num":1e3}]})",
                              R"({"objects":[{"num":4294967296}]})"}) {
    EXPECT_FALSE(Store().SendMail(player_.pid, 0, "farm", content, 0).has_value()) << content;
  }
}

TEST_F(GameNoticesTest, OpenMailAndAdRewardsGoOutOncePerLoginUntilClaimedOrDeleted) {
  const int64_t claimed = *Store().SendMail(player_.pid, 0, "farm", kMail, 1);
  // A mail without attachments is accepted too.
  const int64_t deleted = *Store().SendMail(player_.pid, 0, "farm", R"({"title":{"En":"Hi"}})", 1);
  const int64_t kept = *Store().SendMail(player_.pid, 0, "farm", kMail, 1);
  ASSERT_TRUE(Store().SendAdReward(player_.pid, 9));
  Login();
  EXPECT_EQ(Pushed(), (std::vector<int64_t>{claimed, deleted, kept, -9}));
  EXPECT_TRUE(Pushed().empty());

  protocol::GetObjectReq claim;
  // The claim's type stays unset and so reads as 0, the type of a mail claim. The item below has
  // to match the attachment in kMail exactly: type 1, subtype 2, 50 pieces.
  claim.set_id(claimed);
  protocol::GetObjectItem* item = claim.add_items();
  item->set_type(1);
  item->set_subtype(2);
  item->set_num(50);
  protocol::DeleteEmailReq deletion;
  deletion.add_email_ids(deleted);
  // Both operations share one time, which the server accepts because only a step backwards is
  // refused.
  const int64_t now = NowMs();
  const servers_test::Answer answer =
      Post(*client_, player_,
           UploadBody({{1, protocol::GetObject, claim.SerializeAsString(), now},
                       {2, protocol::DeleteEmail, deletion.SerializeAsString(), now}}));
  ASSERT_EQ(answer.resp.code(), 0) << answer.resp.msg();
  // The third mail and the ad reward are still open here, but this login has already received
  // them.
  EXPECT_TRUE(Pushed().empty());
  Login();
  EXPECT_EQ(Pushed(), (std::vector<int64_t>{kept, -9}));
}

TEST_F(GameNoticesTest, AnExchangedGiftCodeSendsItsMail) {
  app_.Store().AddCDKey("SPRING", kMail);
  // This code has no mail attached, so exchanging it succeeds without producing a notice.
  app_.Store().AddCDKey("PLAIN");
  httplib::Client services("127.0.0.1", app_.Port());
  auto exchange = [&](const std::string& code) {
    auto res = services.Post("/api/sg/cdkey/exchange", Headers(player_),
                             nlohmann::json{{"cdkey", code}}.dump(), "application/json");
    return res ? nlohmann::json::parse(res->body, nullptr, false)["code"].get<int>() : -1;
  };
  EXPECT_EQ(exchange("SPRING"), 0);
  // A code the player has already exchanged answers 137, while an unknown one answers 136.
  EXPECT_EQ(exchange("SPRING"), 137);
  EXPECT_EQ(exchange("PLAIN"), 0);
  EXPECT_EQ(exchange("NONE"), 136);
  const servers_test::Answer answer = Post(*client_, player_, UploadBody({}));
  // Two exchanges succeeded but only one mail arrives: the plain code sends none, and the repeated
  // one did not send its mail again.
  ASSERT_EQ(answer.resp.notifies_size(), 1);
  protocol::Email email;
  ASSERT_TRUE(email.ParseFromString(answer.resp.notifies(0).data()));
  EXPECT_EQ(email.content(), kMail);
  EXPECT_EQ(email.from(), "gift");
}

}  // namespace
