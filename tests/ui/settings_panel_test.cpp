// The settings panel: which buttons a build offers by region, channel and review, the music
// and sound switches with their stored values, the account centre's failure, the chat group
// through the stand-in services server, and the gift and news buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resources/global_audio.h"
#include "game/resources/global_prefs.h"
#include "platform/core/preferences.h"
#include "platform/screen/audio.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/loading_hook.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_string.h"
#include "tests/ui/mail_panel_fixture.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/mail/news_ui.h"
#include "ui/settings/gift_ui.h"
#include "ui/settings/settings_ui.h"
#include "ui/widgets/select_bt.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using sdk::ZylString;

class SettingsPanelTest : public panel_test::PanelFixture {
 protected:
  void TearDown() override {
    sdk::ZylConfig::SetIsReview(false);
    PanelFixture::TearDown();
  }
  SettingsUI* Open() {
    SettingsUI* settings = GlobalUI::settingsUI();
    settings->BuildSettingsUI();
    Frame();  // the set-up wires the buttons
    return settings;
  }
};

// What each build offers, and which form the gift button opens.
TEST_F(SettingsPanelTest, TheButtonsFollowTheRegionTheChannelAndTheReview) {
  struct BuildCase {
    const char* name;
    const char* channel;
    bool review;
    bool gift;
    bool group;
    GiftUI::GiftPlatformType form;
    float codeX;
  };
  const BuildCase cases[] = {
      {"China region, channel Android", "Android", false, true, true,
       GiftUI::GiftPlatformType::Wechat, 0},
      {"China region, channel 4399", "Android_4399", false, false, false,
       GiftUI::GiftPlatformType::Wechat, 0},
      {"abroad", "Android_Google", false, true, false, GiftUI::GiftPlatformType::Discord, 150},
      {"under review", "Android", true, false, false, GiftUI::GiftPlatformType::Wechat, 0},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseChannel(c.channel);
    sdk::ZylConfig::SetIsReview(c.review);
    SettingsUI* settings = Open();
    EXPECT_EQ(settings->titleText->text(), ZylString::Translate("UISetting"));
    EXPECT_TRUE(settings->accountBT->node()->activeSelf());
    EXPECT_TRUE(settings->emailBT->node()->activeSelf());
    EXPECT_EQ(settings->giftBT->node()->activeSelf(), c.gift);
    EXPECT_EQ(settings->qqBT->node()->activeSelf(), c.group);
    EXPECT_EQ(settings->accountBT->text->text(), ZylString::Translate("sdkAccountCenter"));
    EXPECT_EQ(settings->giftBT->text->text(), ZylString::Translate("UIGift"));
    EXPECT_EQ(settings->emailBT->text->text(), ZylString::Translate("UINew"));
    EXPECT_EQ(settings->qqBT->text->text(), "一键加群");
    EXPECT_EQ(settings->bgmBT->nameText->text(), ZylString::Translate("kMusic"));
    EXPECT_EQ(settings->soundBT->nameText->text(), ZylString::Translate("kSoundEffect"));
    // The shown buttons stand one under the other, without the hidden ones' gaps.
    std::vector<float> rows;
    for (TextBT* button :
         {settings->accountBT, settings->giftBT, settings->emailBT, settings->qqBT}) {
      if (button->node()->activeSelf()) {
        rows.push_back(button->node()->anchoredPosition().y);
      }
    }
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_FLOAT_EQ(rows[i - 1] - rows[i], rows.size() > 1 ? rows[0] - rows[1] : 0);
    }
    if (c.gift) {
      Tap(settings->giftBT->node());
      GiftUI* gift = GlobalUI::giftUI();
      ASSERT_TRUE(gift->node()->activeSelf());
      EXPECT_EQ(gift->platformType, c.form);
      EXPECT_EQ(gift->codeBT->node()->anchoredPosition().x, c.codeX);
      gift->HideUI();
    }
    settings->HideUI();
  }
}

// Each press flips the stored switch (1 is off) and the sound it governs, and the check mark
// follows; the panel opens with the stored values.
TEST_F(SettingsPanelTest, TheSwitchesFlipStoreAndMute) {
  game::GlobalAudio::PlayBGM("BGMTree", 1, 0, false);
  game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
  SettingsUI* settings = Open();
  EXPECT_TRUE(settings->bgmBT->selectBT->IsSelect());
  EXPECT_TRUE(settings->soundBT->selectBT->IsSelect());
  auto& prefs = platform::Preferences::Shared();
  auto music = [] { return game::GlobalAudio::audioBGMs().at(0); };

  Tap(settings->bgmBT->selectBT->node());
  EXPECT_EQ(prefs.GetInt(game::GlobalPrefs::kVolumeBGM, -1), 1);
  EXPECT_FALSE(settings->bgmBT->selectBT->IsSelect());
  EXPECT_TRUE(music()->mute());
  Tap(settings->bgmBT->selectBT->node());
  EXPECT_EQ(prefs.GetInt(game::GlobalPrefs::kVolumeBGM, -1), 0);
  EXPECT_TRUE(settings->bgmBT->selectBT->IsSelect());
  EXPECT_FALSE(music()->mute());

  Tap(settings->soundBT->selectBT->node());
  EXPECT_EQ(prefs.GetInt(game::GlobalPrefs::kVolumeSound, -1), 1);
  EXPECT_FALSE(settings->soundBT->selectBT->IsSelect());
  for (const auto& source : game::GlobalAudio::audioSounds()) {
    EXPECT_TRUE(source->mute());
  }
  EXPECT_EQ(prefs.GetInt(game::GlobalPrefs::kVolumeBGM, -1), 0);  // the other stays

  // Stored values from before are what the panel shows when it opens again.
  settings->HideUI();
  game::GlobalPrefs::VolumeBGM(false);
  game::GlobalPrefs::VolumeSound(true);
  settings = Open();
  EXPECT_FALSE(settings->bgmBT->selectBT->IsSelect());
  EXPECT_TRUE(settings->soundBT->selectBT->IsSelect());
}

// Without the SDK's panels the account centre cannot open: the short tip says so and the busy
// label goes.
TEST_F(SettingsPanelTest, AnAccountCentreThatCannotOpenSaysSo) {
  SettingsUI* settings = Open();
  Tap(settings->accountBT->node());
  EXPECT_FALSE(GlobalLoading::isLoading(SettingsUI::kAccountLabel));
  EXPECT_EQ(Toast(), ZylString::Translate("kAccountError"));
}

// The chat group's link comes from the services server and opens; a refused request tips.
TEST_F(SettingsPanelTest, TheChatGroupOpensItsLinkOrTipsANetworkError) {
  StartWithServers(protocol::Player());
  UseChannel("Android");
  SettingsUI* settings = Open();
  settings->qqBT->button->Click();
  EXPECT_TRUE(GlobalLoading::isLoading(SettingsUI::kGroupLabel));
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(host_->bridge->opened.size(), 1u);
  EXPECT_EQ(host_->bridge->opened[0], servers_.BaseUrl() + "documents/group.html?os=android");
  EXPECT_EQ(Toast(), "");

  sdk::IdentityHook::Set([] { return sdk::SdkIdentity{"not-a-token", 1, true}; });
  Tap(settings->qqBT->node());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(host_->bridge->opened.size(), 1u);
  EXPECT_EQ(Toast(), ZylString::Translate("sdkNetworkError"));
}

TEST_F(SettingsPanelTest, TheNewsButtonOpensTheNewsList) {
  SettingsUI* settings = Open();
  Tap(settings->emailBT->node());
  NewsUI* news = GlobalUI::newsUI();
  ASSERT_NE(news, nullptr);
  EXPECT_TRUE(news->node()->activeSelf());
  EXPECT_EQ(news->titleText->text(), ZylString::Translate("UINew"));
}

}  // namespace
}  // namespace ui
