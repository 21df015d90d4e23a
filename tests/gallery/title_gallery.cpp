// The title screen: with its prompt as the player first sees it, and with the China region's
// notice.
#include "game/resources/global_resources.h"
#include "game/startup/game_manager.h"
#include "platform/core/host_plugins.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk.h"
#include "tests/gallery/gallery.h"
#include "ui/loading/game_loading.h"

namespace gallery {
namespace {

// The backgrounds are cut to the screen's shape: they reach past a 750 x 1334 screen on purpose.
const ShotOptions kBackgroundsOverflow{.overflow = {"GameLoading/image1", "GameLoading/image2"}};

class TitleGallery : public Gallery {
 protected:
  void SetUp() override {
    Gallery::SetUp();
    static const int tables = game::GlobalResources::LoadTranslations();
    ASSERT_EQ(tables, 5);
    sdk::ZylSDK::ClearAccount();
    sdk::ZylSDK::onExitGame = [] {};
    sdk::ZylSDK::onBuildSDK = [] {};
    sdk::ZylSDK::onPlayerID = [](uint32_t, uint32_t) {};
  }
  void TearDown() override {
    UseChannel(std::string(platform::kDefaultChannel));
    Gallery::TearDown();
  }

  // The host's channel, and the configuration read again from it (its region).
  void UseChannel(const std::string& channel) {
    platform::InstallHostPlugins(platform::HostBridge::Shared(), channel,
                                 platform::SignInStandIn::Shared());
    sdk::ZylConfig::Init();
    sdk::ZylConfig::SetLanguage(language(), false);
  }
};

TEST_P(TitleGallery, TitleScreen) {
  ui::GameLoading::ShowStartGame();
  Shoot("title", kBackgroundsOverflow);
}

TEST_P(TitleGallery, TitleScreenInTheChinaRegion) {
  UseChannel("DebugAndroid_TapTap");
  ASSERT_TRUE(sdk::ZylConfig::IsChinese());
  ui::GameLoading::ShowStartGame();
  Shoot("title_china", kBackgroundsOverflow);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleGallery,
                         ::testing::Values(Language::En, Language::Zh_Hans, Language::Zh_Hant,
                                           Language::Id, Language::Th),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return LanguageName(info.param);
                         });

}  // namespace
}  // namespace gallery
