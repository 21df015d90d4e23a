#include <gtest/gtest.h>

#include <limits>

#include "game/state/email_info.h"
#include "game/state/global_data.h"
#include "sdk/zyl_config.h"

namespace play_test {
namespace {

using game::EmailInfo;
using game::GlobalData;
using Language = sdk::ZylEnum::LanguageType;

protocol::Email Mail(int64_t id, int64_t time, bool read, bool drawn, const std::string& content) {
  protocol::Email email;
  email.set_id(id);
  email.set_from("farm");
  email.set_send_timestamp(time);
  email.set_read(read);
  email.set_drawn(drawn);
  email.set_content(content);
  return email;
}

constexpr const char* kGift = R"({"objects":[{"type":1,"subtype":2,"num":50,"extra":"x"}],)"
                              R"("title":{"En":"A gift","Zh_Hans":"礼物"},)"
                              R"("content":{"En":"Line one\\nLine two"},"other":3})";

class MailboxTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    GlobalData::emailList().clear();
    GlobalData::isAnyEmailUnread() = false;
    GlobalData::InitFromServer(protocol::Player());
  }
  static std::vector<int64_t> Ids() {
    std::vector<int64_t> ids;
    for (const EmailInfo& mail : GlobalData::emailList()) {
      ids.push_back(mail.id);
    }
    return ids;
  }
};

TEST_F(MailboxTest, AMailReadsItsAttachmentsAndTextsByLanguage) {
  EmailInfo mail(Mail(5, 100, false, false, kGift));
  EXPECT_EQ(mail.id, 5);
  EXPECT_EQ(mail.from, "farm");
  EXPECT_EQ(mail.time, 100);
  ASSERT_EQ(mail.data.objects.size(), 1u);
  const game::EmailObject& object = mail.data.objects[0];
  EXPECT_EQ(object.type, 1);
  EXPECT_EQ(object.subtype, 2);
  EXPECT_EQ(object.quality, 0);
  EXPECT_EQ(object.level, 0);
  EXPECT_EQ(object.num, 50);
  // Traditional Chinese reads the simplified text, every other language the English one.
  EXPECT_EQ(mail.Title(Language::Zh_Hant), "礼物");
  EXPECT_EQ(mail.Title(Language::Zh_Hans), "礼物");
  EXPECT_EQ(mail.Title(Language::Fr), "A gift");
  EXPECT_EQ(mail.Content(Language::Zh_Hant), "Line one\nLine two");
  sdk::ZylConfig::SetLanguage(Language::Zh_Hant, false);
  EXPECT_EQ(mail.Title(), "礼物");
  sdk::ZylConfig::SetLanguage(Language::Key, false);
}

TEST_F(MailboxTest, UnreadableContentGivesAPlainMailWithoutTexts) {
  struct Case {
    const char* content;
    size_t objects;
  };
  const Case cases[] = {
      {"not json", 0},
      {"[1,2]", 0},
      {R"({"objects":"none","title":{"Ja":"only"},"content":{"En":7}})", 0},
      {R"({"objects":[3,{"num":99999999999}],"title":[]})", 1},
  };
  for (const Case& c : cases) {
    EmailInfo mail(Mail(1, 1, false, false, c.content));
    EXPECT_EQ(mail.data.objects.size(), c.objects) << c.content;
    EXPECT_EQ(mail.Title(Language::En), "") << c.content;
    EXPECT_EQ(mail.Content(Language::Zh_Hans), "") << c.content;
  }
  EmailInfo big(Mail(1, 1, false, false, cases[3].content));
  EXPECT_EQ(big.data.objects[0].num, std::numeric_limits<int32_t>::max());
}

TEST_F(MailboxTest, MailsNeedingAttentionComeFirstNewestFirstInEachGroup) {
  const std::string attachment = R"({"objects":[{"type":1,"subtype":1,"num":5}]})";
  GlobalData::AddEmail(Mail(1, 10, true, false, "{}"));        // read, nothing to claim
  GlobalData::AddEmail(Mail(2, 20, true, false, attachment));  // read, unclaimed
  GlobalData::AddEmail(Mail(3, 30, true, true, attachment));   // read, claimed
  EXPECT_FALSE(GlobalData::isAnyEmailUnread());
  GlobalData::AddEmail(Mail(4, 5, false, false, "{}"));  // unread
  EXPECT_TRUE(GlobalData::isAnyEmailUnread());
  GlobalData::AddEmail(Mail(5, 40, true, false, "{}"));
  EXPECT_EQ(Ids(), (std::vector<int64_t>{2, 4, 5, 3, 1}));

  // A mail already in the box changes nothing, whatever the push carries now.
  GlobalData::AddEmail(Mail(1, 99, false, false, attachment));
  EXPECT_EQ(Ids(), (std::vector<int64_t>{2, 4, 5, 3, 1}));
  EXPECT_EQ(GlobalData::emailList().back().time, 10);

  GlobalData::emailList()[1].read = true;
  GlobalData::UpdateEmailRead();
  EXPECT_FALSE(GlobalData::isAnyEmailUnread());
  // The mailbox outlives a login.
  GlobalData::InitFromServer(protocol::Player());
  EXPECT_EQ(GlobalData::emailList().size(), 5u);
}

TEST_F(MailboxTest, TutorialStepsAreCompletedByTheirSettingKey) {
  EXPECT_FALSE(GlobalData::IsGuideProgressFinish("GuidePlantTree"));
  GlobalData::UpdateClientSetting("GuidePlantTree", 0);  // any value completes it
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuidePlantTree"));
  GlobalData::SetGuideProgressFinish("GuideSlideMove");
  EXPECT_EQ(GlobalData::userData().client_setting().at("GuideSlideMove"), 1);
  EXPECT_FALSE(GlobalData::IsGuideProgressFinish("GuideTimeFast"));
}

TEST_F(MailboxTest, TheRatingIsAskedAtExactlyEightAndSixteenStarsBeforeTheVote) {
  const struct {
    std::vector<int32_t> levels;
    bool voted;
    bool due;
  } cases[] = {
      {{8}, false, true},    {{5, 3}, false, true}, {{10, 6}, false, true},
      {{9}, false, false},   {{7}, false, false},   {{10, 7}, false, false},
      {{4, 4}, true, false}, {{16}, true, false},   {{}, false, false},
  };
  for (const auto& c : cases) {
    protocol::Player player;
    player.set_voted(c.voted);
    int32_t type = 1;
    for (int32_t level : c.levels) {
      auto& tree = (*player.mutable_planting_trees())[type];
      tree.set_type(type++);
      tree.set_level(level);
    }
    GlobalData::InitFromServer(player);
    EXPECT_EQ(GlobalData::ShouldAskForRate(), c.due) << GlobalData::StarNow();
  }
}

}  // namespace
}  // namespace play_test
