// The mailbox, its rows and the mail detail over the real back end and rule scripts: the list
// and its order, claiming and deleting from a row and from the detail, receive all, refusals,
// one request at a time, and replies that arrive after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "backend/data/email_state.h"
#include "game/startup/game_manager.h"
#include "game/state/email_info.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "protocol/gs.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "tests/ui/mail_panel_fixture.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/reward_ui.h"
#include "ui/mail/email_cell.h"
#include "ui/mail/email_info_ui.h"
#include "ui/mail/emails_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/zyl_table_view.h"

namespace ui {
namespace {

using game::EmailInfo;
using game::GlobalData;
using panel_test::ContentWith;
using platform::Node;

constexpr int64_t kSent = 1'799'990'000;  // seconds, a little before the fixture's clock
constexpr int32_t kGoldSubtype = 1;
constexpr int32_t kDiamondSubtype = 2;
constexpr int32_t kEnergySubtype = 3;

class MailPanelsTest : public panel_test::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    protocol::Player player;
    player.set_gold(5);
    player.set_diamond(1);
    StartWith(player);
  }

 public:
  EmailsUI* OpenMailbox() {
    EmailsUI* box = GlobalUI::emailsUI();
    EXPECT_NE(box, nullptr);
    box->BuildEmailsUI();
    Frame();
    return box;
  }
  // The row view showing mail i of the list.
  EmailCell* Row(EmailsUI* box, int index) {
    Node* view = box->tableView->CellWithIndex(index);
    return view != nullptr ? view->GetComponent<EmailCell>() : nullptr;
  }
  std::vector<int64_t> ListIds() {
    std::vector<int64_t> ids;
    for (const EmailInfo& mail : GlobalData::emailList()) {
      ids.push_back(mail.id);
    }
    return ids;
  }
  // The claims the back end handled, in order (the queued operation-log entries).
  std::vector<protocol::GetObjectReq> Claims() {
    std::vector<protocol::GetObjectReq> claims;
    for (const road_test::OpLog& entry : backend::OpLogManager::Snapshot()) {
      if (entry.MsgId == protocol::GetObject) {
        claims.emplace_back().ParseFromString(entry.Data);
      }
    }
    return claims;
  }
  // What the reward popup shows: (icon path, amount) of each visible item.
  std::vector<std::string> Popup() {
    std::vector<std::string> shown;
    RewardUI* reward = GlobalUI::rewardUI();
    if (!reward->node()->activeSelf()) {
      return shown;
    }
    for (ItemUI* item : reward->itemList) {
      if (item->node()->activeSelf()) {
        shown.push_back(item->countText->text());
      }
    }
    return shown;
  }
};

TEST_F(MailPanelsTest, AnEmptyMailboxSaysSoAndOffersNoReceiveAll) {
  EmailsUI* box = OpenMailbox();
  EXPECT_TRUE(box->node()->activeSelf());
  EXPECT_EQ(box->titleText->text(), sdk::ZylString::Translate("UIEmail"));
  EXPECT_TRUE(box->noText->node()->activeSelf());
  EXPECT_EQ(box->noText->text(), sdk::ZylString::Translate("kEmailNo"));
  EXPECT_FALSE(box->getAllBtn->node()->activeSelf());
  EXPECT_TRUE(box->tableView->cellsActive.empty());
}

TEST_F(MailPanelsTest, RowsShowEachMailInListOrder) {
  Push(Mail(1, kSent, ContentWith(0, 0, "Plain and read")));
  GlobalData::emailList().back().read = true;
  Push(Mail(2, kSent + 10, ContentWith(kGoldSubtype, 300, "Gold")));
  Push(Mail(3, kSent + 20, ContentWith(0, 0, "Welcome")));
  EmailsUI* box = OpenMailbox();
  EXPECT_FALSE(box->noText->node()->activeSelf());
  EXPECT_TRUE(box->getAllBtn->node()->activeSelf());
  EXPECT_EQ(box->getAllBtn->text->text(), sdk::ZylString::Translate("kReceiveAll"));
  ASSERT_EQ(ListIds(), (std::vector<int64_t>{3, 2, 1}));
  struct RowCase {
    const char* title;
    bool receive;
    std::string icon;
  };
  const RowCase rows[] = {{"Welcome", false, "Prefabs/Sprite/email"},
                          {"Gold", true, "Prefabs/Sprite/ResourceGold"},
                          {"Plain and read", false, "Prefabs/Sprite/email"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EmailCell* row = Row(box, i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleText->text(), rows[i].title);
    EXPECT_EQ(row->getBT->node()->activeSelf(), rows[i].receive);
    EXPECT_EQ(row->getBT->text->text(), sdk::ZylString::Translate("kReceive"));
    ASSERT_NE(row->iconUI->iconImage->sprite(), nullptr);
    EXPECT_EQ(row->iconUI->iconImage->sprite()->sourcePath(), rows[i].icon);
    EXPECT_EQ(row->contentText->text(), "");
  }
  EXPECT_EQ(Row(box, 1)->iconUI->countText->text(), "300");
}

// A claim from the row: the busy overlay while it waits, the attachment's items in the request,
// the reward popup, the marks and the row gone.
TEST_F(MailPanelsTest, ClaimingFromTheRowGrantsTheAttachmentAndRemovesTheMail) {
  Push(Mail(7, kSent, ContentWith(kDiamondSubtype, 50, "Weekly gift")));
  Push(Mail(8, kSent - 100, ContentWith(0, 0, "Hello")));
  EmailsUI* box = OpenMailbox();
  Row(box, 0)->getBT->button->Click();
  EXPECT_TRUE(GlobalLoading::isLoading("领取邮件附件"));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(GlobalData::userData().diamond(), 51);
  ASSERT_EQ(Claims().size(), 1u);
  const protocol::GetObjectReq claim = Claims()[0];
  EXPECT_EQ(claim.type(), 0u);
  EXPECT_EQ(claim.id(), 7);
  ASSERT_EQ(claim.items_size(), 1);
  EXPECT_EQ(claim.items(0).type(), 1);
  EXPECT_EQ(claim.items(0).subtype(), 2);
  EXPECT_EQ(claim.items(0).quality(), 0);
  EXPECT_EQ(claim.items(0).level(), 0);
  EXPECT_EQ(claim.items(0).num(), 50);
  EXPECT_EQ(Popup(), (std::vector<std::string>{"50"}));
  EXPECT_TRUE(backend::EmailState::IsEmailDrawn(7));
  EXPECT_TRUE(backend::EmailState::IsEmailRead(7));
  EXPECT_EQ(ListIds(), (std::vector<int64_t>{8}));
  EXPECT_EQ(box->tableView->countAll, 1);
  EXPECT_EQ(Row(box, 0)->titleText->text(), "Hello");
}

// The detail of a plain mail deletes it; the detail closes at once.
TEST_F(MailPanelsTest, TheDetailOfAPlainMailDeletesIt) {
  Push(Mail(9, kSent, ContentWith(0, 0, "Maintenance")));
  EmailsUI* box = OpenMailbox();
  Tap(Row(box, 0)->node());
  EmailInfoUI* detail = GlobalUI::emailInfoUI();
  ASSERT_TRUE(detail->node()->activeSelf());
  EXPECT_FALSE(detail->itemParent->activeSelf());
  EXPECT_EQ(detail->getBT->text->text(), sdk::ZylString::Translate("kEmailDelete"));
  EXPECT_EQ(detail->titleText->text(), "Maintenance");
  EXPECT_EQ(detail->contentText->text(), "Maintenance body");
  Tap(detail->getBT->node());
  EXPECT_FALSE(detail->node()->activeSelf());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(GlobalData::emailList().empty());
  EXPECT_TRUE(backend::EmailState::IsEmailDeleted(9));
  EXPECT_TRUE(box->noText->node()->activeSelf());
  EXPECT_FALSE(box->getAllBtn->node()->activeSelf());
}

// The detail of a mail with three attachments shows three different icons and claims them all.
TEST_F(MailPanelsTest, TheDetailShowsEveryAttachmentAndClaimsThem) {
  Push(Mail(10, kSent,
            R"({"objects":[{"type":1,"subtype":1,"num":1200},{"type":1,"subtype":2,"num":30},)"
            R"({"type":1,"subtype":3,"num":5}],"title":{"En":"Rewards"}})"));
  EmailsUI* box = OpenMailbox();
  Tap(Row(box, 0)->node());
  EmailInfoUI* detail = GlobalUI::emailInfoUI();
  ASSERT_TRUE(detail->itemParent->activeSelf());
  EXPECT_EQ(detail->getBT->text->text(), sdk::ZylString::Translate("kReceive"));
  std::set<std::string> icons;
  int shown = 0;
  for (ItemUI* item : detail->itemList) {
    if (item->node()->activeSelf()) {
      ++shown;
      icons.insert(item->iconImage->sprite()->sourcePath());
    }
  }
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(icons.size(), 3u);
  Tap(detail->getBT->node());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(GlobalData::userData().gold(), 1205);
  EXPECT_EQ(GlobalData::userData().diamond(), 31);
  EXPECT_EQ(Popup().size(), 3u);
  // A plain mail afterwards hides the attachment area; one attachment hides the other icons.
  Push(Mail(11, kSent, ContentWith(kGoldSubtype, 10, "One")));
  detail->BuildEmailInfoUI(GlobalData::emailList().front(), nullptr);
  int visible = 0;
  for (ItemUI* item : detail->itemList) {
    visible += item->node()->activeSelf() ? 1 : 0;
  }
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(detail->itemList.size(), 3u);
  // An attachment of a kind without a picture leaves no picture of the mail before.
  detail->BuildEmailInfoUI(EmailInfo(Mail(12, kSent, R"({"objects":[{"type":9,"num":4}]})")),
                           nullptr);
  EXPECT_EQ(detail->itemList[0]->iconImage->sprite(), nullptr);
  EXPECT_EQ(detail->itemList[0]->countText->text(), "");
}

// A title without English or simplified Chinese falls back to the panel's title; the body with
// no text of the language is empty; a long body scrolls, a short one does not.
TEST_F(MailPanelsTest, TheDetailFallsBackToItsTitleAndScrollsOnlyALongBody) {
  EmailInfoUI* detail = GlobalUI::emailInfoUI();
  protocol::Email japanese = Mail(12, kSent, R"({"title":{"Ja":"件名"},"content":{"Ja":"本文"}})");
  detail->BuildEmailInfoUI(EmailInfo(japanese), nullptr);
  EXPECT_EQ(detail->titleText->text(), sdk::ZylString::Translate("UIEmail"));
  EXPECT_EQ(detail->contentText->text(), "");
  EXPECT_FALSE(detail->scrollView->vertical);

  std::string lines;
  for (int i = 0; i < 40; ++i) {
    lines += "Line " + std::to_string(i) + "\\n";
  }
  protocol::Email longMail = Mail(13, kSent, R"({"content":{"En":")" + lines + R"("}})");
  detail->contentText->node()->SetAnchoredPosition({0, 300});  // scrolled down before
  detail->BuildEmailInfoUI(EmailInfo(longMail), nullptr);
  EXPECT_EQ(detail->contentText->node()->anchoredPosition().y, 0);
  EXPECT_TRUE(detail->scrollView->vertical);
  EXPECT_GT(detail->contentText->node()->size().y, detail->contentTransform->size().y);
  EXPECT_EQ(detail->contentText->node()->size().y, detail->contentText->preferredHeight());
}

// The send time in the device's local time, with the offset of that date (summer time in July).
TEST_F(MailPanelsTest, TheSendTimeIsTheLocalClockOfThatDay) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  struct TimeCase {
    const char* zone;
    int64_t seconds;
    const char* shown;
  };
  const TimeCase cases[] = {{"UTC", 0, "1970/01/01 00:00"},
                            {"UTC", 1'800'000'000, "2027/01/15 08:00"},
                            {"America/New_York", 1'783'000'000, "2026/07/02 09:46"},
                            {"America/New_York", 1'800'000'000, "2027/01/15 03:00"},
                            {"Asia/Shanghai", 1'800'000'000, "2027/01/15 16:00"}};
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(EmailInfoUI::TimeText(c.seconds), c.shown);
  }
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Receive all claims every mail with attachments in list order, shows one popup with the sums and
// leaves the plain mail.
TEST_F(MailPanelsTest, ReceiveAllClaimsEveryAttachmentIntoOnePopup) {
  Push(Mail(20, kSent, ContentWith(kGoldSubtype, 100, "Older gold")));
  Push(Mail(21, kSent + 5, ContentWith(0, 0, "Plain")));
  Push(Mail(22, kSent + 9, ContentWith(kGoldSubtype, 250, "Newer gold")));
  Push(Mail(23, kSent + 1, ContentWith(kEnergySubtype, 3, "Energy")));
  EmailsUI* box = OpenMailbox();
  Frame();  // the panel's set-up wires the button
  box->getAllBtn->button->Click();
  EXPECT_TRUE(GlobalLoading::isLoading(EmailsUI::kReceiveAllLabel));
  ASSERT_TRUE(RunUntilIdle());
  std::vector<int64_t> claimed;
  for (const protocol::GetObjectReq& claim : Claims()) {
    claimed.push_back(claim.id());
  }
  EXPECT_EQ(claimed, (std::vector<int64_t>{22, 23, 20}));
  EXPECT_EQ(GlobalData::userData().gold(), 355);
  EXPECT_EQ(Popup(), (std::vector<std::string>{"350", "3"}));
  EXPECT_EQ(ListIds(), (std::vector<int64_t>{21}));
  EXPECT_EQ(box->tableView->countAll, 1);
  EXPECT_TRUE(GlobalData::isAnyEmailUnread());  // the plain mail is still unread
}

TEST_F(MailPanelsTest, ReceiveAllWithOnlyPlainMailsShowsNothingAndKeepsThem) {
  Push(Mail(30, kSent, ContentWith(0, 0, "A")));
  Push(Mail(31, kSent + 1, ContentWith(0, 0, "B")));
  EmailsUI* box = OpenMailbox();
  Tap(box->getAllBtn->node());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(Claims().empty());
  EXPECT_TRUE(Popup().empty());
  EXPECT_EQ(ListIds(), (std::vector<int64_t>{31, 30}));
}

// A refused claim ends the chain with what was gathered; the refused mail stays.
TEST_F(MailPanelsTest, ARefusedClaimEndsReceiveAllWithWhatCameBefore) {
  Push(Mail(40, kSent + 9, ContentWith(kGoldSubtype, 70, "Good")));
  Push(Mail(41, kSent + 5, R"({"objects":[{"type":9,"subtype":1,"num":5}]})"));
  Push(Mail(42, kSent, ContentWith(kGoldSubtype, 20, "Never reached")));
  EmailsUI* box = OpenMailbox();
  box->GetAttach(true, {});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(GlobalData::userData().gold(), 75);
  EXPECT_EQ(Popup(), (std::vector<std::string>{"70"}));
  EXPECT_EQ(ListIds(), (std::vector<int64_t>{41, 42}));
  EXPECT_FALSE(box->requestInFlight());
  EXPECT_EQ(LoggedCount("领取邮件物品失败"), 1);
}

// A refused claim from a row changes nothing on the panel: no popup, the row stays.
TEST_F(MailPanelsTest, ARefusedClaimFromARowKeepsTheMail) {
  Push(Mail(43, kSent, R"({"objects":[{"type":9,"subtype":1,"num":5}],"title":{"En":"Odd"}})"));
  EmailsUI* box = OpenMailbox();
  Tap(Row(box, 0)->getBT->node());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(Popup().empty());
  EXPECT_EQ(ListIds(), (std::vector<int64_t>{43}));
  EXPECT_EQ(Row(box, 0)->titleText->text(), "Odd");
  EXPECT_FALSE(backend::EmailState::IsEmailDrawn(43));
}

// Presses that come while a mail request waits send nothing more: a second press of the same
// row, of another row, of the detail's button, or of receive all (before, each sent its own
// request and the rules refused the second claim of the same mail).
TEST_F(MailPanelsTest, APressWhileARequestWaitsSendsNothingMore) {
  struct PressCase {
    const char* name;
    std::function<void(EmailsUI*, MailPanelsTest&)> first;
    std::function<void(EmailsUI*, MailPanelsTest&)> again;
    size_t claims;
  };
  auto receive = [](int row) {
    return [row](EmailsUI* box, MailPanelsTest& t) { t.Row(box, row)->getBT->button->Click(); };
  };
  auto receiveAll = [](EmailsUI* box, MailPanelsTest&) { box->getAllBtn->button->Click(); };
  auto detail = [](EmailsUI* box, MailPanelsTest& t) {
    t.Row(box, 0)->OpenDetail();
    GlobalUI::emailInfoUI()->getBT->button->Click();
  };
  const PressCase cases[] = {{"the same row twice", receive(0), receive(0), 1},
                             {"a row, then receive all", receive(0), receiveAll, 1},
                             {"receive all twice", receiveAll, receiveAll, 2},
                             {"receive all, then a row", receiveAll, receive(1), 2},
                             {"the detail, then the row", detail, receive(0), 1}};
  int64_t id = 50;
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::emailList().clear();
    const size_t claimsBefore = Claims().size();
    const int refusedBefore = LoggedCount("领取邮件物品失败");
    Push(Mail(++id, kSent + 2, ContentWith(kGoldSubtype, 10, "First")));
    Push(Mail(++id, kSent + 1, ContentWith(kGoldSubtype, 20, "Second")));
    EmailsUI* box = OpenMailbox();
    Frame();  // the panel's set-up wires its buttons
    c.first(box, *this);
    c.again(box, *this);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Claims().size() - claimsBefore, c.claims);
    EXPECT_EQ(LoggedCount("领取邮件物品失败"), refusedBefore);
    EXPECT_EQ(LoggedCount("loading重复的ID"), 0);
    EXPECT_EQ(GlobalData::emailList().size(), 2 - c.claims);
    EXPECT_FALSE(box->requestInFlight());
  }
}

// A restart while receive all waits destroys the panels: the reply leaves them alone and the
// busy label still goes, so the overlay does not block the next start.
TEST_F(MailPanelsTest, ARestartDuringReceiveAllTakesTheBusyLabelDown) {
  Push(Mail(60, kSent, ContentWith(kGoldSubtype, 10, "Gold")));
  Push(Mail(61, kSent - 1, ContentWith(kGoldSubtype, 10, "More gold")));
  EmailsUI* box = OpenMailbox();
  box->GetAttach(true, {});
  GlobalUI::ClearGlobalUI();
  ASSERT_TRUE(RunUntil([this] { return Claims().size() == 1; }));
  for (int i = 0; i < 20; ++i) {
    Frame();
  }
  EXPECT_FALSE(GlobalLoading::isLoading());
  EXPECT_EQ(Claims().size(), 1u);
  EXPECT_EQ(ListIds(), (std::vector<int64_t>{61}));
}

// A pushed mail shows at once while the mailbox is open; a closed mailbox is left alone.
TEST_F(MailPanelsTest, APushedMailShowsWhileTheMailboxIsOpen) {
  EmailsUI* box = OpenMailbox();
  Push(Mail(70, kSent, ContentWith(0, 0, "New")));
  box->EmailsChangedHandle();
  EXPECT_EQ(box->tableView->countAll, 1);
  EXPECT_FALSE(box->noText->node()->activeSelf());
  box->HideUI();
  Push(Mail(71, kSent + 1, ContentWith(0, 0, "Newer")));
  box->EmailsChangedHandle();
  EXPECT_EQ(box->tableView->countAll, 1);
}

// The server's mail notice, through the start-up's handler, reaches the open mailbox; a mail
// deleted on this device stays away.
TEST_F(MailPanelsTest, TheMailNoticeReachesAnOpenMailbox) {
  EmailsUI* box = OpenMailbox();
  const auto notify = [](const protocol::Email& email) {
    protocol::Notify notice;
    notice.set_type(0);
    notice.set_data(email.SerializeAsString());
    game::GameManager::HandleEmailNotify(notice);
  };
  backend::EmailState::MarkEmailDeleted(73);
  notify(Mail(73, kSent, ContentWith(0, 0, "Deleted")));
  EXPECT_EQ(box->tableView->countAll, 0);
  notify(Mail(72, kSent, ContentWith(kGoldSubtype, 3, "Pushed")));
  ASSERT_EQ(box->tableView->countAll, 1);
  EXPECT_FALSE(box->noText->node()->activeSelf());
  EXPECT_TRUE(box->getAllBtn->node()->activeSelf());
  EXPECT_EQ(Row(box, 0)->titleText->text(), "Pushed");
}

// The rows and the detail in traditional Chinese read the simplified-Chinese title.
TEST_F(MailPanelsTest, TraditionalChinesePlayersReadTheSimplifiedText) {
  UseLanguage(sdk::ZylEnum::LanguageType::Zh_Hant);
  Push(
      Mail(80, kSent,
           R"({"objects":[{"type":1,"subtype":2,"num":50}],"title":{"En":"Gift","Zh_Hans":"礼物"},)"
           R"("content":{"En":"Thanks\\nfor playing"}})"));
  EmailsUI* box = OpenMailbox();
  EXPECT_EQ(box->titleText->text(), "郵件");
  EXPECT_EQ(Row(box, 0)->titleText->text(), "礼物");
  EXPECT_EQ(Row(box, 0)->getBT->text->text(), "領取");
  Tap(Row(box, 0)->node());
  EmailInfoUI* detail = GlobalUI::emailInfoUI();
  EXPECT_EQ(detail->titleText->text(), "礼物");
  EXPECT_EQ(detail->contentText->text(), "Thanks\nfor playing");
}

}  // namespace
}  // namespace ui
