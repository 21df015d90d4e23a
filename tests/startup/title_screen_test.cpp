// The title screen: its layout for the screen's shape, the title of the language in force, what
// each state shows, and its start button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/resources/global_audio.h"
#include "platform/core/host_plugins.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_translate.h"
#include "tests/startup/startup_world.h"
#include "tests/ui/ui_stage.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/loading/game_loading.h"
#include "ui/loading/game_loading_ui.h"

namespace startup_test {
namespace {

using platform::Vec2;
using ui::GameLoading;
using ui::GameLoadingUI;

TEST(TitleIndexTest, EachLanguageHasItsTitleAndTheRestTheFirst) {
  using L = sdk::ZylEnum::LanguageType;
  // With 8 titles the valid indices run from 0 to 7, so Id has the last one. Fr, Ar, Key and All
  // have no title of their own and share index 0 with En.
  const std::vector<std::pair<L, int>> cases = {
      {L::Key, 0}, {L::En, 0}, {L::Zh_Hans, 1}, {L::Zh_Hant, 2}, {L::Ko, 3},
      {L::Th, 5},  {L::Id, 7}, {L::Fr, 0},      {L::Ar, 0},      {L::All, 0}};
  for (const auto& [language, index] : cases) {
    EXPECT_EQ(GameLoadingUI::TitleIndex(static_cast<int>(language), 8), index)
        << sdk::ZylEnum::Name(language);
  }
  // A negative number falls back to the first title too, instead of indexing before the list.
  EXPECT_EQ(GameLoadingUI::TitleIndex(-3, 8), 0);
}

class TitleScreenTest : public StartupWorld {
 protected:
  GameLoadingUI* View() {
    // An ASSERT does not compile in a method that returns a value, so a missing view is reported
    // with EXPECT and the pointer is returned all the same.
    GameLoadingUI* view = GameLoading::View();
    EXPECT_NE(view, nullptr);
    return view;
  }
  // This asks whether the node is really visible, parents included; the layout and title tests use
  // activeSelf, which looks at the node's own switch.
  static bool Shown(const platform::Node* node) { return node->activeInHierarchy(); }
};

TEST_F(TitleScreenTest, TheLayoutFollowsTheScreensShape) {
  struct Case {
    Vec2 screen;
    bool landscape;
    Vec2 background;
    float titleY;
    float titleScale;
  };
  // The background keeps a 2:1 shape and covers the screen. At 750 x 1334 the width decides,
  // giving 750 x 1500; at 750 x 1700 that would be too short, so the height decides and the width
  // becomes 1700 / 2 = 850. The title's scale follows the short side against 750: a 600 wide
  // portrait gives 0.7 * 600 / 750 = 0.56, and a 600 high landscape 0.5 * 600 / 750 = 0.4.
  const std::vector<Case> cases = {
      {{750, 1334}, false, {750, 1500}, 1334 * 0.37f, 0.7f},   // portrait below 2:1
      {{750, 1700}, false, {850, 1700}, 1700 * 0.32f, 0.7f},   // taller than 2:1
      {{600, 1000}, false, {600, 1200}, 1000 * 0.37f, 0.56f},  // a narrower portrait
      {{1334, 750}, true, {1500, 750}, 750 * 0.32f, 0.5f},     // landscape below 2:1
      {{2000, 750}, true, {2000, 1000}, 750 * 0.32f, 0.5f},    // wider than 2:1
      {{1334, 600}, true, {1334, 667}, 600 * 0.32f, 0.4f},
  };
  GameLoadingUI* view = View();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
    view->LayOut(c.screen);
    // image1 is the landscape background and image2 the portrait one. One view goes through all
    // the rows, so each change of shape also has to switch the other image off.
    const platform::Image* shown = c.landscape ? view->image1 : view->image2;
    const platform::Image* hidden = c.landscape ? view->image2 : view->image1;
    EXPECT_TRUE(shown->node()->activeSelf());
    EXPECT_FALSE(hidden->node()->activeSelf());
    EXPECT_FLOAT_EQ(shown->node()->size().x, c.background.x);
    EXPECT_FLOAT_EQ(shown->node()->size().y, c.background.y);
    EXPECT_NEAR(view->titleParent->anchoredPosition().y, c.titleY, 0.01f);
    EXPECT_FLOAT_EQ(view->titleParent->anchoredPosition().x, 0);
    EXPECT_NEAR(view->titleParent->localScale().x, c.titleScale, 1e-5f);
    EXPECT_NEAR(view->titleParent->localScale().y, c.titleScale, 1e-5f);
  }
  // No screen yet: nothing is divided by it, and the layout stays as it was.
  view->LayOut({0, 0});
  // 0.4 is the scale left by the last row of the table, so adding a row after it or reordering the
  // rows changes the value expected here.
  EXPECT_NEAR(view->titleParent->localScale().x, 0.4f, 1e-5f);
}

TEST_F(TitleScreenTest, TheTitleOfTheLanguageInForceIsTheOneShown) {
  using L = sdk::ZylEnum::LanguageType;
  for (L language : {L::En, L::Zh_Hans, L::Zh_Hant, L::Id, L::Th, L::Fr}) {
    sdk::ZylConfig::SetLanguage(language, false);
    GameLoadingUI* view = View();
    view->CheckTitleImage();
    // Counting the active titles catches a former language's title that stays on, as well as the
    // case of none being shown.
    int shown = 0;
    for (size_t i = 0; i < view->titleList.size(); ++i) {
      if (view->titleList[i]->node()->activeSelf()) {
        ++shown;
        EXPECT_EQ(static_cast<int>(i),
                  GameLoadingUI::TitleIndex(static_cast<int>(language), view->titleList.size()));
      }
    }
    EXPECT_EQ(shown, 1) << sdk::ZylEnum::Name(language);
  }
  // TearDown does not touch the language, so the loop's last choice, Fr, is replaced here before
  // other tests run.
  sdk::ZylConfig::SetLanguage(L::En, false);
}

TEST_F(TitleScreenTest, EachStateShowsItsTexts) {
  struct Case {
    const char* state;
    std::function<void()> enter;
    bool prompt, notice, download, login;
  };
  // The states are entered one after another on the same screen, so each row also checks that the
  // one before is undone: ShowDownloading, for example, has to take away the login panels that
  // GameBuildSDK opened.
  const std::vector<Case> cases = {
      {"ShowNothing", [] { GameLoading::ShowNothing(); }, false, false, false, false},
      {"ShowStartGame", [] { GameLoading::ShowStartGame(); }, true, false, false, false},
      {"GameBuildSDK", [] { GameLoading::GameBuildSDK(); }, false, false, false, true},
      {"ShowDownloading", [] { GameLoading::ShowDownloading("12%"); }, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.enter();
    Frame();
    GameLoadingUI* view = View();
    EXPECT_TRUE(TitleShown());
    EXPECT_EQ(Shown(view->startText->node()), c.prompt);
    EXPECT_EQ(Shown(view->cnText->node()), c.notice);
    EXPECT_EQ(Shown(view->downloadText->node()), c.download);
    EXPECT_EQ(LoginPanelsShown(), c.login);
    // The start button is expected in all four states, even where its prompt is hidden.
    EXPECT_TRUE(Shown(view->startBT->node()));
    EXPECT_FALSE(Shown(view->fixBT->node()));
    EXPECT_EQ(view->vText->text(), "v" + sdk::ZylConfig::AppVersion());
    EXPECT_EQ(game::GlobalAudio::bgmIndex(), 0);
    if (c.prompt) {
      EXPECT_EQ(view->startText->text(), sdk::ZylTranslate::Translate("StartGame"));
    }
    if (c.download) {
      EXPECT_EQ(view->downloadText->text(), "12%");
    }
  }
  GameLoading::HideGameLoadingUI();
  EXPECT_FALSE(TitleShown());
}

TEST_F(TitleScreenTest, TheChinaRegionAddsItsNotice) {
  // Replaces the channel that SetUp installed. The next SetUp installs the default one and runs
  // Init again, so nothing has to be undone here.
  platform::InstallHostPlugins(platform::HostBridge::Shared(), "DebugAndroid_TapTap",
                               platform::SignInStandIn::Shared());
  sdk::ZylConfig::Init();
  // Without the China region the checks below would say nothing about the notice, so the test
  // stops here.
  ASSERT_TRUE(sdk::ZylConfig::IsChinese());
  GameLoading::ShowStartGame();
  EXPECT_TRUE(Shown(View()->cnText->node()));
  EXPECT_EQ(View()->cnText->text(), sdk::ZylTranslate::Translate("kHealthNotice"));
  // The notice stays through the login state, where the start prompt is gone, and disappears with
  // ShowNothing.
  GameLoading::GameBuildSDK();
  EXPECT_TRUE(Shown(View()->cnText->node()));
  GameLoading::ShowNothing();
  EXPECT_FALSE(Shown(View()->cnText->node()));
}

TEST_F(TitleScreenTest, TheWholeScreenStartsTheLoginAndStaysAStartButtonWhileItShows) {
  GameLoading::ShowStartGame();
  // The tap has to lead to the same picture as the GameBuildSDK row above: login panels open,
  // prompt hidden, button still active.
  ui_test::Tap(*app_, stage_->stage(), View()->startBT->node());
  EXPECT_TRUE(LoginPanelsShown());
  EXPECT_FALSE(Shown(View()->startText->node()));
  EXPECT_TRUE(Shown(View()->startBT->node()));
}

TEST_F(TitleScreenTest, TheTitleScreenLiesAboveThePanelsAndUnderTheNotices) {
  OpenPanels();
  // OpenPanels ends by hiding the title screen, so it is shown again here, now with the panel
  // registry present.
  GameLoading::ShowNothing();
  ui::GlobalTips::addTipLite("on top");
  Frame();
  platform::Node* canvas = stage_->canvas();
  const int title = View()->node()->siblingIndex();
  EXPECT_LT(ui::GlobalUI::Instance()->node()->siblingIndex(), title);
  // A higher sibling index lies further to the front. Walking all the later siblings by name also
  // catches a second GlobalUI, which the comparison above would miss.
  for (int i = title + 1; i < canvas->childCount(); ++i) {
    EXPECT_NE(canvas->child(i)->name(), "GlobalUI");
  }
  const platform::Node* tips = ui::GlobalTips::tips()->node();
  EXPECT_GT(tips->siblingIndex(), title);
}

}  // namespace
}  // namespace startup_test
