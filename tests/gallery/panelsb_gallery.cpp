// The mail, news, settings, gift-code and rating panels, filled as a player meets them: a
// mailbox with plain mails and mails with attachments whose server texts come in several
// languages, a mail's detail, the news list and an item's detail, the settings in the China
// region and abroad, both forms of the gift-code panel with their help, and the rating prompt.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/api/config.h"
#include "backend/luasup/lua_env_manager.h"
#include "game/resources/global_prefs.h"
#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/core/files.h"
#include "platform/core/host_plugins.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "protocol/system.pb.h"
#include "sdk/news_manager.h"
#include "sdk/zyl_config.h"
#include "tests/gallery/gallery.h"
#include "tests/support/rule_scripts.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/mail/email_info_ui.h"
#include "ui/mail/emails_ui.h"
#include "ui/mail/new_cell.h"
#include "ui/mail/news_info_ui.h"
#include "ui/mail/news_ui.h"
#include "ui/settings/gift_ui.h"
#include "ui/settings/rate_ui.h"
#include "ui/settings/settings_ui.h"
#include "ui/widgets/view_builder.h"

namespace gallery {
namespace {

using nlohmann::json;

// Server texts by language, as the game server and the services server send them.
json Texts(const char* en, const char* zh) {
  // Only English and Simplified Chinese are given, so the runs in the other three languages show
  // what the game makes of a text that lacks theirs.
  return {{"En", en}, {"Zh_Hans", zh}};
}

// The content travels as JSON text inside the message, hence the dump. The time sent is in
// seconds.
protocol::Email Mail(int64_t id, int64_t sent, const json& content) {
  protocol::Email email;
  email.set_id(id);
  email.set_send_timestamp(sent);
  email.set_content(content.dump());
  return email;
}

json Attachment(int subtype, int num) {
  return {{"type", 1}, {"subtype", subtype}, {"num", num}};
}

// FillNews puts these items straight into NewsManager::news, so the fields resolved by language
// are filled here beside the raw JSON text.
sdk::News NewsItem(uint64_t id, const json& title, const json& content) {
  sdk::News item;
  item.id = id;
  item.title = title.dump();
  item.content = content.dump();
  item.titleByLang = sdk::NewsManager::ResolveText(item.title);
  item.contentByLang = sdk::NewsManager::ResolveText(item.content);
  return item;
}

// Needs no home screen and no running back end: SetUp puts a player into GlobalData and creates
// the global UI, and each test adds the mails or news it shows. That data is static and outlives a
// test, so what a test puts there must be undone in TearDown, or the pictures of later tests would
// depend on the order they run in.
class PanelsBGallery : public Gallery {
 protected:
  void SetUp() override {
    // The base comes first, because canvas() below goes through stage_, which is null when the
    // fixture is constructed.
    Gallery::SetUp();
    // A static local, so the translations are loaded once per process and later tests check the
    // stored result. When an assertion fails here, the test body is skipped but TearDown still
    // runs.
    static const int tables = game::GlobalResources::LoadTranslations();
    ASSERT_EQ(tables, 5);
    for (const std::string& path : game::GlobalResources::PreloadPaths()) {
      game::GlobalResources::addRequestForKey(path);
    }
    protocol::Player player;
    player.set_gold(86'420);
    player.set_diamond(321);
    game::GlobalData::InitFromServer(player);
    ASSERT_NE(ui::GlobalUI::CreateGlobalUI(canvas()), nullptr);
    // GlobalUI::canvas() is used only after CreateGlobalUI has succeeded. The backdrop becomes the
    // first sibling so that the panels come after it in the child order.
    platform::Node* backdrop = ui::AddStretched(ui::GlobalUI::canvas(), "backdrop");
    backdrop->AddComponent<platform::Image>()->SetColor(platform::Color::Rgba8(135, 206, 235));
    backdrop->SetAsFirstSibling();
  }
  // Runs in the opposite order to SetUp: the global UI was created on the stage's canvas, so it is
  // cleared before the base class takes its turn.
  void TearDown() override {
    game::GlobalData::emailList().clear();
    game::GlobalData::InitFromServer(protocol::Player());
    // Leaves the list without a value, which is not the same as a list with no items.
    sdk::NewsManager::news.reset();
    ui::GlobalUI::ClearGlobalUI();
    Region(platform::kDefaultChannel);
    Gallery::TearDown();
  }

  // The build's channel: "DebugAndroid" is in the China region, "DebugAndroid_Google" abroad.
  void Region(std::string_view channel) {
    // The language is set again after Init, so the pictures stay in the language of the test's
    // parameter whichever channel is installed.
    platform::InstallHostPlugins(platform::HostBridge::Shared(), std::string(channel),
                                 platform::SignInStandIn::Shared());
    sdk::ZylConfig::Init();
    sdk::ZylConfig::SetLanguage(language(), false);
  }

  // Four mails sent a minute, an hour, two hours and a day before a fixed time: one attachment,
  // two attachments, and two plain ones. The fixed time keeps the data the same from run to run.
  void FillMailbox() {
    const int64_t now = 1'800'000'000;
    game::GlobalData::AddEmail(Mail(1, now - 60,
                                    {{"objects", {Attachment(2, 50)}},
                                     {"title", Texts("Weekly gift code reward", "每周礼包码奖励")},
                                     {"content", Texts("Thanks for redeeming!", "感谢兑换！")}}));
    game::GlobalData::AddEmail(
        Mail(2, now - 3600,
             {{"objects", {Attachment(1, 125'000), Attachment(3, 10)}},
              {"title", Texts("Sorry for the maintenance", "维护补偿")},
              {"content", Texts("The servers are back.", "服务器已恢复。")}}));
    game::GlobalData::AddEmail(
        Mail(3, now - 7200,
             {{"title", Texts("Welcome to the farm!", "欢迎来到农场！")},
              {"content", Texts("Plant, pick and grow.", "种植、采摘、成长。")}}));
    // English only, so the other languages, Simplified Chinese included, meet a mail without their
    // text.
    game::GlobalData::AddEmail(Mail(4, now - 86'400,
                                    {{"title", {{"En", "Harvest festival"}}},
                                     {"content", {{"En", "Double gold all weekend."}}}}));
  }

  // The doubled backslash puts a backslash and an n into the text, not a line break, and both
  // characters survive dump() and parsing. The last item has English texts only.
  void FillNews() {
    sdk::NewsManager::news = std::vector<sdk::News>{
        NewsItem(
            12, Texts("New fruit: peach", "新水果：桃子"),
            Texts("Peach trees are here.\\nPlant one today!", "桃树来了。\\n今天就种一棵吧！")),
        NewsItem(11, Texts("Maintenance on Friday", "周五停服维护"),
                 Texts("From 02:00 to 04:00.", "02:00至04:00。")),
        NewsItem(9, {{"En", "Weekend harvest festival"}}, {{"En", "Double gold."}}),
    };
  }
};

TEST_P(PanelsBGallery, Mailbox) {
  FillMailbox();
  ui::GlobalUI::emailsUI()->BuildEmailsUI();
  Shoot("panelsb_mailbox");
}

// Relies on TearDown having emptied the mail list after the test before it.
TEST_P(PanelsBGallery, MailboxEmpty) {
  ui::GlobalUI::emailsUI()->BuildEmailsUI();
  Shoot("panelsb_mailbox_empty");
}

TEST_P(PanelsBGallery, MailWithAttachments) {
  FillMailbox();
  ui::EmailsUI* box = ui::GlobalUI::emailsUI();
  box->BuildEmailsUI();
  // A reference into the list, so the list must not change while it is in use. The mail is picked
  // by position: adding one to FillMailbox can change which mail is shown here.
  const game::EmailInfo& mail = game::GlobalData::emailList()[1];
  // The mailbox is built first because the detail panel is handed the list's own action for the
  // row with this id.
  ui::GlobalUI::emailInfoUI()->BuildEmailInfoUI(mail, box->RowAction(mail.id));
  Shoot("panelsb_mail_detail");
}

TEST_P(PanelsBGallery, PlainMailWithALongBody) {
  // Fourteen lines, each ending in the same two-character line mark as in FillNews, to show how
  // the panel copes with a long body.
  std::string body;
  for (int i = 1; i <= 14; ++i) {
    body += "Day " + std::to_string(i) + ": the orchard grows.\\n";
  }
  game::GlobalData::AddEmail(Mail(7, 1'800'000'000,
                                  {{"title", Texts("Orchard diary", "果园日记")},
                                   {"content", {{"En", body}, {"Zh_Hans", body}}}}));
  // The list holds just this mail. No mailbox was built, so there is no row action to pass.
  ui::GlobalUI::emailInfoUI()->BuildEmailInfoUI(game::GlobalData::emailList()[0], nullptr);
  Shoot("panelsb_mail_plain");
}

TEST_P(PanelsBGallery, NewsList) {
  FillNews();
  // Marks the second item, id 11, as read before the list is built, so the picture has read and
  // unread rows side by side.
  sdk::NewsManager::ReadNew((*sdk::NewsManager::news)[1]);
  ui::GlobalUI::newsUI()->BuildNewsUI();
  Shoot("panelsb_news");
}

// The news has no value here, as TearDown leaves it, rather than being an empty list.
TEST_P(PanelsBGallery, NewsListEmpty) {
  ui::GlobalUI::newsUI()->BuildNewsUI();
  Shoot("panelsb_news_empty");
}

TEST_P(PanelsBGallery, NewsDetail) {
  FillNews();
  // The first item is the one whose body contains a line mark, so the picture shows how the panel
  // treats it.
  ui::GlobalUI::newsInfoUI()->BuildNewInfoUI((*sdk::NewsManager::news)[0]);
  Shoot("panelsb_news_detail");
}

TEST_P(PanelsBGallery, SettingsInTheChinaRegion) {
  // The channel is switched before the panel is built; TearDown puts the default back.
  Region("DebugAndroid");
  // Turns the sound off so that the picture shows a switch in that state.
  game::GlobalPrefs::VolumeSound(false);
  ui::GlobalUI::settingsUI()->BuildSettingsUI();
  Shoot("panelsb_settings_cn");
}

TEST_P(PanelsBGallery, SettingsAbroad) {
  Region("DebugAndroid_Google");
  ui::GlobalUI::settingsUI()->BuildSettingsUI();
  Shoot("panelsb_settings");
}

TEST_P(PanelsBGallery, GiftCodesInTheChinaRegion) {
  // The form is chosen by the argument; the channel is not switched for it.
  ui::GlobalUI::giftUI()->BuildGiftUI(ui::GiftUI::GiftPlatformType::Wechat);
  Shoot("panelsb_gift_wechat");
}

TEST_P(PanelsBGallery, GiftCodesAbroad) {
  ui::GlobalUI::giftUI()->BuildGiftUI(ui::GiftUI::GiftPlatformType::Discord);
  Shoot("panelsb_gift_discord");
}

// Takes two pictures in one test, so each form needs its own file name or the second would
// overwrite the first. The gift panel is rebuilt for each type before its help is prepared, and
// the help panel is built last.
TEST_P(PanelsBGallery, GiftCodeHelp) {
  for (auto type : {ui::GiftUI::GiftPlatformType::Wechat, ui::GiftUI::GiftPlatformType::Discord}) {
    ui::GiftUI* gift = ui::GlobalUI::giftUI();
    gift->BuildGiftUI(type);
    gift->BuildHelpInfo();
    ui::GlobalUI::helpInfoUI()->BuildHelpInfoUI();
    Shoot(type == ui::GiftUI::GiftPlatformType::Wechat ? "panelsb_gift_help_wechat"
                                                       : "panelsb_gift_help_discord");
  }
}

TEST_P(PanelsBGallery, RatePrompt) {
  // The reward's amount comes from the rule scripts' configuration.
  testing_support::InstallRuleScripts(platform::Files::PersistentDataPath() / "lua");
  // The scripts have to be in place before the Lua environment starts, and both come before the
  // panel that needs the reward.
  backend::LuaEnvManager::Init();
  ui::GlobalUI::rateUI()->BuildRateUI();
  Shoot("panelsb_rate");
  // The fixture's TearDown does not cover the configuration and the Lua environment, so the test
  // drops them itself once the picture is taken.
  backend::Config::Destroy();
  backend::LuaEnvManager::Destroy();
}

// A derived fixture is a test suite of its own and needs its own instantiation. The name function
// makes the cases end in "en" or "zh_hans" instead of an index.
INSTANTIATE_TEST_SUITE_P(Languages, PanelsBGallery,
                         ::testing::Values(Language::En, Language::Zh_Hans, Language::Zh_Hant,
                                           Language::Id, Language::Th),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return LanguageName(info.param);
                         });

}  // namespace
}  // namespace gallery
