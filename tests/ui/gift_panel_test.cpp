// The gift-code panel: its two forms and their help, the chat group's invitation, and the
// exchange of a code through the stand-in services server, whose gift then arrives as mail from
// the stand-in game server.
#include <gtest/gtest.h>

#include <string>

#include "backend/api/logic_initor.h"
#include "game/state/global_data.h"
#include "platform/core/clipboard.h"
#include "platform/core/files.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/system.pb.h"
#include "sdk/loading_hook.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "tests/ui/mail_panel_fixture.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/framework/input_ui.h"
#include "ui/settings/gift_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using sdk::ZylString;
using Form = GiftUI::GiftPlatformType;

class GiftPanelTest : public panel_test::PanelFixture {
 protected:
  void TearDown() override {
    platform::Clipboard::SetText("");
    PanelFixture::TearDown();
  }
  GiftUI* Open(Form form) {
    GiftUI* gift = GlobalUI::giftUI();
    gift->BuildGiftUI(form);
    Frame();
    return gift;
  }
  // The mails pushed to the client, taken in as the mail notice's handler does.
  void TakeMail() {
    backend::LogicInitor::RegisterNotifyHandler(0, [](const protocol::Notify& notify) {
      protocol::Email email;
      if (email.ParseFromString(notify.data())) {
        game::GlobalData::AddEmail(email);
      }
    });
  }
  // Exchanges a code as the player does: the exchange button, the code typed into the input
  // dialog, its confirm button; then frames until the reply.
  // The player closes the dialog afterwards (it stays open after a confirm).
  void Exchange(GiftUI* gift, const std::string& code) {
    Tap(gift->codeBT->node());
    InputUI* input = GlobalUI::inputUI();
    input->inputField->SetText(code);
    Tap(input->button->node());
    ASSERT_TRUE(RunUntilIdle());
    input->HideUI();
  }
};

TEST_F(GiftPanelTest, EachFormShowsItsPlaceOfTheCodes) {
  struct FormCase {
    Form form;
    bool wechat;
    float codeX;
    const char* titleKey;
  };
  const FormCase cases[] = {{Form::Wechat, true, 0, "kGiftWechat"},
                            {Form::Discord, false, 150, "kGiftDiscord"},
                            {Form::Wechat, true, 0, "kGiftWechat"}};
  for (const FormCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    GiftUI* gift = Open(c.form);
    EXPECT_EQ(gift->wxParent->activeSelf(), c.wechat);
    EXPECT_EQ(gift->discordParent->activeSelf(), !c.wechat);
    EXPECT_FALSE(gift->qrSaveBT->node()->activeInHierarchy());
    EXPECT_EQ(gift->titleText->text(), ZylString::Translate(c.titleKey));
    EXPECT_EQ(gift->codeBT->node()->anchoredPosition().x, c.codeX);
    EXPECT_EQ(gift->codeBT->text->text(), ZylString::Translate("kExchangeCDKey"));
    EXPECT_EQ(gift->rewardTitleText->text(), ZylString::Translate("kGiftContent"));
    EXPECT_EQ(gift->reward->countText->text(), "50");
    ASSERT_NE(gift->reward->iconImage->sprite(), nullptr);
    EXPECT_EQ(gift->reward->iconImage->sprite()->sourcePath(), "Prefabs/Sprite/ResourceDiamond");
    if (!c.wechat) {
      EXPECT_EQ(gift->discordBT->text->text(), "Discord");
    }
  }
}

TEST_F(GiftPanelTest, TheHelpSaysWhereTheCodesAreWithTheButtonsNamesHighlighted) {
  const std::string exchange = ZylString::Translate("kExchangeCDKey");
  GiftUI* gift = Open(Form::Discord);
  Tap(gift->helpBT->node());
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  ASSERT_TRUE(help->node()->activeSelf());
  EXPECT_EQ(help->titleText->text(), ZylString::Translate("kGiftTitle"));
  EXPECT_EQ(help->infoText->text(),
            sdk::ZylTranslate::Translate("kGiftDiscordHelp", "<color=#FFAE00FF>Discord</color>",
                                         "<color=#FFAE00FF>weekly-gift-code</color>",
                                         "<color=#FFAE00FF>" + exchange + "</color>"));
  help->HideUI();
  gift = Open(Form::Wechat);
  Tap(gift->helpBT->node());
  EXPECT_EQ(
      help->infoText->text(),
      "1.截图保存二维码。\n\n2.打开微信扫一扫，在相册中选择二维码。\n\n3.点击<color=#FFAE00FF>"
      "关注公众号</color>，点击<color=#FFAE00FF>每周礼包</color>。\n\n4.长按复制礼包码，然后"
      "返回游戏点击<color=#FFAE00FF>" +
          exchange + "</color>。\n\n5.礼包通过邮件发放。");
}

TEST_F(GiftPanelTest, TheGroupButtonOpensTheInvitation) {
  GiftUI* gift = Open(Form::Discord);
  Tap(gift->discordBT->node());
  ASSERT_EQ(host_->bridge->opened.size(), 1u);
  EXPECT_EQ(host_->bridge->opened[0], GiftUI::settings().discordInviteUrl);
}

// The QR code goes to the gallery under the module's name.
TEST_F(GiftPanelTest, TheQrCodeIsSavedToTheGallery) {
  GiftUI* gift = Open(Form::Wechat);
  gift->SaveQrImage();
  EXPECT_EQ(Toast(), ZylString::Translate("kSharePhotoTip"));
  const auto saved = platform::Files::PersistentDataPath() / "Gallery" /
                     (sdk::ZylConfig::ModuleName() + "-wx.png");
  EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
  EXPECT_GT(std::filesystem::file_size(saved), 1000u);
}

// A good code: the input opens with the clipboard's text (cut to 12), the busy overlay waits for
// the reply, the success tip shows, and the immediate sync brings the gift's mail.
TEST_F(GiftPanelTest, AGoodCodeTipsItsSuccessAndItsMailArrives) {
  StartWithServers(protocol::Player());
  TakeMail();
  platform::Clipboard::SetText("WELCOME2026 from the weekly post");
  GiftUI* gift = Open(Form::Discord);
  Tap(gift->codeBT->node());
  InputUI* input = GlobalUI::inputUI();
  ASSERT_TRUE(input->node()->activeSelf());
  EXPECT_EQ(input->titleText->text(), ZylString::Translate("kExchangeCDKey"));
  EXPECT_EQ(input->inputField->text(), "WELCOME2026 ");
  input->inputField->SetText("WELCOME2026");
  input->button->button->Click();
  EXPECT_TRUE(GlobalLoading::isLoading(GiftUI::kExchangeLabel));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Toast(), ZylString::Translate("kCDKeyExchangeSuccess"));
  ASSERT_TRUE(RunUntil([] { return !game::GlobalData::emailList().empty(); }));
  const game::EmailInfo& mail = game::GlobalData::emailList().front();
  ASSERT_EQ(mail.data.objects.size(), 1u);
  EXPECT_EQ(mail.data.objects[0].subtype, 2);
  EXPECT_EQ(mail.data.objects[0].num, 50);
}

// Refused codes tip the translation of their result's name; nothing is kept.
TEST_F(GiftPanelTest, ARefusedCodeTipsWhy) {
  StartWithServers(protocol::Player());
  GiftUI* gift = Open(Form::Wechat);
  Exchange(gift, "WELCOME2026");
  EXPECT_EQ(Toast(), ZylString::Translate("kCDKeyExchangeSuccess"));
  struct RefusalCase {
    const char* code;
    const char* key;
  };
  const RefusalCase cases[] = {{"WELCOME2026", "WCodeCDKeyUsed"},
                               {"NOSUCHCODE", "WCodeCDKeyInvalid"}};
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.code);
    Exchange(gift, c.code);
    EXPECT_EQ(Toast(), ZylString::Translate(c.key));
  }
}

// Without the services server the exchange tips a network error.
TEST_F(GiftPanelTest, AnExchangeWithoutTheServerTipsANetworkError) {
  StartWithServers(protocol::Player());
  servers_.Stop();
  GiftUI* gift = Open(Form::Discord);
  Exchange(gift, "WELCOME2026");
  EXPECT_EQ(Toast(), ZylString::Translate("sdkNetworkError"));
}

// Only a partner's code is reported to attribution; the sync and the tip come either way. A
// confirm pressed again while the exchange waits sends nothing more.
TEST_F(GiftPanelTest, OnlyAPartnersCodeIsReportedAndOneExchangeRunsAtATime) {
  StartWithServers(protocol::Player());
  struct PartnerCase {
    std::string clipboard;
    std::string code;
    int reported;
  };
  const std::string prefix = GiftUI::settings().partnerCodePrefix;
  servers_.Store().AddCDKey(prefix + "0001");
  servers_.Store().AddCDKey("WEEKLY0001");
  const PartnerCase cases[] = {{"WEEKLY0001", "WEEKLY0001", 0},
                               {prefix + "0001", prefix + "0001", 1}};
  for (const PartnerCase& c : cases) {
    SCOPED_TRACE(c.code);
    const int before = LoggedCount("get_gift");
    platform::Clipboard::SetText(c.clipboard);
    GiftUI* gift = Open(Form::Discord);
    Tap(gift->codeBT->node());
    InputUI* input = GlobalUI::inputUI();
    input->button->button->Click();
    input->button->button->Click();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Toast(), ZylString::Translate("kCDKeyExchangeSuccess"));
    EXPECT_EQ(LoggedCount("get_gift") - before, c.reported);
    input->HideUI();
  }
}

}  // namespace
}  // namespace ui
