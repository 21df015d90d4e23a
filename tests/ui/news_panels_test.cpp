// The news list, its rows and the news detail over the news the SDK fetches from the stand-in
// services server: order, language, the unread marks and the empty list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "sdk/loading_hook.h"
#include "sdk/news_manager.h"
#include "sdk/zyl_string.h"
#include "tests/ui/mail_panel_fixture.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/mail/emails_ui.h"
#include "ui/mail/new_cell.h"
#include "ui/mail/news_info_ui.h"
#include "ui/mail/news_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace ui {
namespace {

using sdk::NewsManager;

class NewsPanelsTest : public panel_test::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    StartWithServers(protocol::Player());
  }
  void TearDown() override {
    NewsManager::news.reset();
    NewsManager::isUnreadNews = false;
    PanelFixture::TearDown();
  }

  void Publish(int64_t id, const std::string& title, const std::string& content) {
    standin::ServicesStore::News item;
    item.id = id;
    item.createAt = 1'799'000'000 + id;
    item.endAt = 1'900'000'000;
    item.title = title;
    item.content = content;
    servers_.Store().AddNews(item);
  }
  // The news as the home screen fetches it at its start.
  void Fetch() {
    std::optional<bool> ok;
    NewsManager::GetAllNews([&ok](bool fetched) {
      ok = fetched;
      if (fetched) {
        NewsManager::CheckAllNewsUnreadNow();
      }
    });
    ASSERT_TRUE(RunUntil([&ok] { return ok.has_value(); }));
    ASSERT_TRUE(*ok);
  }
  NewsUI* Open() {
    NewsUI* list = GlobalUI::newsUI();
    list->BuildNewsUI();
    Frame();
    return list;
  }
  NewCell* Row(NewsUI* list, int index) {
    platform::Node* view = list->tableView->CellWithIndex(index);
    return view != nullptr ? view->GetComponent<NewCell>() : nullptr;
  }
};

// Before a fetch succeeded there is no news: the list says so, also after a refused fetch.
TEST_F(NewsPanelsTest, AnEmptyListSaysSo) {
  NewsUI* list = Open();
  EXPECT_EQ(list->titleText->text(), sdk::ZylString::Translate("UINew"));
  EXPECT_TRUE(list->noText->node()->activeSelf());
  EXPECT_EQ(list->noText->text(), sdk::ZylString::Translate("kNewNull"));
  sdk::IdentityHook::Set([] { return sdk::SdkIdentity{"not-a-token", 1, true}; });
  std::optional<bool> ok;
  NewsManager::GetAllNews([&ok](bool fetched) { ok = fetched; });
  ASSERT_TRUE(RunUntil([&ok] { return ok.has_value(); }));
  EXPECT_FALSE(*ok);
  list = Open();
  EXPECT_TRUE(list->noText->node()->activeSelf());
  EXPECT_TRUE(list->tableView->cellsActive.empty());
}

// Items are listed highest id first, each title in the player's language (English when the item
// has none in it), each with its unread mark. A fresh server has its welcome item, id 1.
TEST_F(NewsPanelsTest, RowsListTheNewsNewestFirstInThePlayersLanguage) {
  Publish(3, R"({"En":"Three","Zh_Hans":"三"})", R"({"En":"Body three"})");
  Publish(10, R"({"En":"Ten","Zh_Hant":"拾"})", R"({"En":"Body ten"})");
  Publish(7, R"({"En":"Seven\\nlines"})", R"({"En":"Body seven"})");
  struct LanguageCase {
    sdk::ZylEnum::LanguageType language;
    std::vector<std::string> titles;
  };
  const LanguageCase cases[] = {
      {sdk::ZylEnum::LanguageType::En, {"Ten", "Seven\nlines", "Three", "Welcome to the farm"}},
      {sdk::ZylEnum::LanguageType::Zh_Hans, {"Ten", "Seven\nlines", "三", "欢迎来到农场"}},
      {sdk::ZylEnum::LanguageType::Zh_Hant, {"拾", "Seven\nlines", "Three", "Welcome to the farm"}},
      {sdk::ZylEnum::LanguageType::Th, {"Ten", "Seven\nlines", "Three", "Welcome to the farm"}}};
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    UseLanguage(c.language);
    Fetch();
    NewsUI* list = Open();
    EXPECT_FALSE(list->noText->node()->activeSelf());
    ASSERT_EQ(list->tableView->countAll, 4);
    for (int i = 0; i < 4; ++i) {
      NewCell* row = Row(list, i);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->titleText->text(), c.titles[static_cast<size_t>(i)]);
      EXPECT_TRUE(row->unreadImage->activeSelf());
    }
    EXPECT_EQ(Row(list, 0)->data.id, 10u);
  }
}

// A tap opens the item, marks it read for good and shows the row without its mark; once every
// item is read, nothing is unread.
TEST_F(NewsPanelsTest, OpeningAnItemShowsItAndMarksItRead) {
  Publish(21, R"({"En":"Festival"})", R"({"En":"Double gold\\nall weekend."})");
  Publish(22, R"({"Ja":"お知らせ"})", R"({"En":"Untitled news"})");
  Fetch();
  EXPECT_TRUE(NewsManager::isUnreadNews);
  NewsUI* list = Open();
  Tap(Row(list, 1)->node());
  NewsInfoUI* detail = GlobalUI::newsInfoUI();
  ASSERT_TRUE(detail->node()->activeSelf());
  EXPECT_EQ(detail->titleText->text(), "Festival");
  EXPECT_EQ(detail->contentText->text(), "Double gold\nall weekend.");
  EXPECT_EQ(detail->contentText->node()->anchoredPosition().y, 0);
  EXPECT_FALSE(detail->scrollView->vertical);
  EXPECT_FALSE(Row(list, 1)->unreadImage->activeSelf());
  EXPECT_TRUE(NewsManager::IsNewsRead((*NewsManager::news)[1]));
  EXPECT_TRUE(NewsManager::isUnreadNews);
  detail->HideUI();

  // A title without the language or English shows the panel's title.
  Tap(Row(list, 0)->node());
  EXPECT_EQ(detail->titleText->text(), sdk::ZylString::Translate("UINew"));
  EXPECT_EQ(detail->contentText->text(), "Untitled news");
  EXPECT_TRUE(NewsManager::isUnreadNews);  // the welcome item
  detail->HideUI();
  Tap(Row(list, 2)->node());
  EXPECT_FALSE(NewsManager::isUnreadNews);

  // The marks outlive the list: a new fetch and a new list keep them.
  Fetch();
  list = Open();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Row(list, i)->unreadImage->activeSelf());
  }
}

// A long body scrolls and starts at its top each time.
TEST_F(NewsPanelsTest, ALongBodyScrollsFromItsTop) {
  std::string body;
  for (int i = 0; i < 60; ++i) {
    body += "Line " + std::to_string(i) + "\\n";
  }
  Publish(50, R"({"En":"Long"})", R"({"En":")" + body + R"("})");
  Fetch();
  NewsInfoUI* detail = GlobalUI::newsInfoUI();
  detail->contentText->node()->SetAnchoredPosition({0, 500});
  detail->BuildNewInfoUI((*NewsManager::news)[0]);
  EXPECT_EQ(detail->contentText->node()->anchoredPosition().y, 0);
  EXPECT_TRUE(detail->scrollView->vertical);
  EXPECT_GT(detail->contentText->node()->size().y, detail->contentTransform->size().y);
}

// The news list's copy of the mailbox's receive all hands over to the mailbox.
TEST_F(NewsPanelsTest, TheListsReceiveAllIsTheMailboxs) {
  Push(Mail(90, 1'799'990'000, panel_test::ContentWith(1, 40, "Gold")));
  NewsUI* list = Open();
  list->GetAttach(true, {});
  EXPECT_TRUE(GlobalLoading::isLoading(EmailsUI::kReceiveAllLabel));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(game::GlobalData::emailList().empty());
  EXPECT_EQ(game::GlobalData::userData().gold(), 40);
}

}  // namespace
}  // namespace ui
