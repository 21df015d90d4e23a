// The panel registry, the layers, the close buttons, the resource bar and the guarding of late
// replies, on a real headless stage.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/ui_stage.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/framework/title_ui.h"
#include "ui/widgets/view_builder.h"

// Two rows of the registry whose panels come with later screens, stood in by plain panels.
namespace ui {
class MainUI : public BaseUI {};
class ShopsUI : public BaseUI {
 public:
  int hides = 0;
  int helps = 0;
  void BuildHelpInfo() override {
    ++helps;
    GlobalUI::helpInfoUI()->SetHelpInfo("shop help", "how to buy");
  }
  void HideUI() override {
    ++hides;
    BaseUI::HideUI();
  }
};
}  // namespace ui

namespace {
platform::Node* BuildMain(platform::Node* parent) {
  return ui::AttachPanel<ui::MainUI>(ui::BuildPanelFrame(parent, "MainUI", {700, 1200}))->node();
}
platform::Node* BuildShops(platform::Node* parent) {
  auto* shop = ui::AttachPanel<ui::ShopsUI>(ui::BuildPanelFrame(parent, "ShopsUI", {600, 800}));
  shop->helpBT = ui::AddButton(shop->content, "helpBT", ui::look::kHelp, {80, 80}, {-260, 360});
  return shop->node();
}
}  // namespace

FARM_GLOBAL_UI_PANEL(mainUI, MainUI, BuildMain)
FARM_GLOBAL_UI_PANEL(shopsUI, ShopsUI, BuildShops)

namespace ui {
namespace {

using platform::Node;

class FrameworkTest : public ::testing::Test {
 protected:
  void Frame(double seconds = 1.0 / 60) { app_.RunFrame(seconds); }
  GlobalUI* Registry() { return GlobalUI::CreateGlobalUI(holder_.canvas()); }
  // The names of the canvas's children, bottom to top.
  static std::vector<std::string> Order() {
    std::vector<std::string> names;
    Node* canvas = GlobalUI::canvas();
    for (int i = 0; i < canvas->childCount(); ++i) {
      names.push_back(canvas->child(i)->name());
    }
    return names;
  }

  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
};

TEST_F(FrameworkTest, GettersCreateNothingWithoutARegistry) {
  EXPECT_EQ(GlobalUI::mainUI(), nullptr);
  EXPECT_EQ(GlobalUI::titleUI(), nullptr);
  EXPECT_EQ(GlobalUI::canvas(), nullptr);

  ASSERT_NE(Registry(), nullptr);
  ASSERT_NE(GlobalUI::mainUI(), nullptr);
  GlobalUI::ClearGlobalUI();
  EXPECT_EQ(GlobalUI::Instance(), nullptr);
  EXPECT_EQ(GlobalUI::mainUI(), nullptr);
  Frame();  // the destroy runs at the end of the frame
  EXPECT_EQ(holder_.canvas()->Find("GlobalUI"), nullptr);
}

TEST_F(FrameworkTest, APanelIsMadeOnFirstUseInactiveAndLastThenKept) {
  ASSERT_NE(Registry(), nullptr);
  // The registry shows the resource bar and keeps the tutorial mask and dialog hidden.
  EXPECT_EQ(Order(), (std::vector<std::string>{"TitleUI", "GuideMaskUI", "DialogUI"}));
  EXPECT_TRUE(GlobalUI::titleUI()->node()->activeSelf());
  EXPECT_FALSE(GlobalUI::guideMaskUI()->node()->activeSelf());
  EXPECT_FALSE(GlobalUI::dialogUI()->node()->activeSelf());

  ShopsUI* shop = GlobalUI::shopsUI();
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->node()->activeSelf());
  EXPECT_EQ(Order().back(), "ShopsUI");
  EXPECT_EQ(GlobalUI::shopsUI(), shop);
  EXPECT_EQ(GlobalUI::canvas()->childCount(), 4);

  // The registry lies under the notices and overlays that share the stage's canvas.
  EXPECT_EQ(holder_.canvas()->child(0)->name(), "GlobalUI");
  // A second registration (the start hook) changes nothing.
  GlobalUI::Instance()->InitGlobalUI();
  Frame();
  EXPECT_EQ(GlobalUI::shopsUI(), shop);
  EXPECT_TRUE(GlobalUI::titleUI()->node()->activeSelf());
}

// The four layers: where a panel lands among the canvas's children.
struct LayerCase {
  const char* name;
  bool maskShown;      // the tutorial mask is up (last) before the panel shows
  bool shopOpenBelow;  // the shop is shown first, then the help popup is created below it
  BaseUI::UIOrderType order;
  std::vector<std::string> expected;  // the visible children, bottom to top
};

TEST_F(FrameworkTest, LayersPlacePanelsAmongTheVisibleOnes) {
  using O = BaseUI::UIOrderType;
  const LayerCase cases[] = {
      {"under the bar", false, false, O::UIOrderUnderResource, {"MainUI", "HelpInfoUI", "TitleUI"}},
      {"over the bar", false, false, O::UIOrderOverResrouce, {"MainUI", "TitleUI", "HelpInfoUI"}},
      {"bottom", false, false, O::UIOrderBottom, {"HelpInfoUI", "MainUI", "TitleUI"}},
      {"top", false, false, O::UIOrderTop, {"MainUI", "TitleUI", "HelpInfoUI"}},
      {"under the mask",
       true,
       false,
       O::UIOrderOverResrouce,
       {"MainUI", "TitleUI", "HelpInfoUI", "GuideMaskUI"}},
      {"over the mask",
       true,
       false,
       O::UIOrderTop,
       {"MainUI", "TitleUI", "GuideMaskUI", "HelpInfoUI"}},
      // A panel lying below the topmost panel lands directly above it, still under the bar.
      {"from below",
       false,
       true,
       O::UIOrderUnderResource,
       {"MainUI", "ShopsUI", "HelpInfoUI", "TitleUI"}},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalUI::ClearGlobalUI();
    Frame();
    ASSERT_NE(Registry(), nullptr);
    GlobalUI::mainUI()->ShowUI(O::UIOrderBottom);
    HelpInfoUI* help = GlobalUI::helpInfoUI();
    if (c.shopOpenBelow) {
      help->node()->SetSiblingIndex(1);  // made before the shop, so below it
      GlobalUI::shopsUI()->ShowUI(O::UIOrderUnderResource);
    }
    if (c.maskShown) {
      GlobalUI::guideMaskUI()->BuildGuideMaskUIAll();
    }
    help->ShowUI(c.order);
    std::vector<std::string> visible;
    for (const std::string& name : Order()) {
      if (GlobalUI::canvas()->Find(name)->activeSelf()) {
        visible.push_back(name);
      }
    }
    EXPECT_EQ(visible, c.expected);
  }
}

TEST_F(FrameworkTest, APanelOutsideTheCanvasIsOnlyActivated) {
  ASSERT_NE(Registry(), nullptr);
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  Node* holder = holder_.canvas()->AddChild("elsewhere");
  help->node()->SetParent(holder);
  help->ShowUI(BaseUI::UIOrderType::UIOrderBottom);
  EXPECT_TRUE(help->node()->activeSelf());
  EXPECT_EQ(help->node()->parent(), holder);
}

TEST_F(FrameworkTest, CloseButtonsRunTheOverride) {
  ASSERT_NE(Registry(), nullptr);
  ShopsUI* shop = GlobalUI::shopsUI();
  shop->ShowUI(BaseUI::UIOrderType::UIOrderUnderResource);
  ui_test::Tap(app_, holder_.stage(), shop->closeBT->node());
  EXPECT_EQ(shop->hides, 1);
  EXPECT_FALSE(shop->node()->activeSelf());

  // The backdrop closes too; a tap on the body does not reach it.
  shop->ShowUI(BaseUI::UIOrderType::UIOrderUnderResource);
  ui_test::Tap(app_, holder_.stage(), shop->content);
  EXPECT_TRUE(shop->node()->activeSelf());
  shop->closeMaskBT->Click();
  EXPECT_EQ(shop->hides, 2);
}

TEST_F(FrameworkTest, TheHelpButtonAsksThePanelForItsTextsThenOpensThePopup) {
  ASSERT_NE(Registry(), nullptr);
  ShopsUI* shop = GlobalUI::shopsUI();
  shop->ShowUI(BaseUI::UIOrderType::UIOrderUnderResource);
  ui_test::Tap(app_, holder_.stage(), shop->helpBT->node());
  EXPECT_EQ(shop->helps, 1);
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  EXPECT_TRUE(help->node()->activeSelf());
  EXPECT_EQ(help->titleText->text(), "shop help");
  EXPECT_EQ(help->infoText->text(), "how to buy");
  // Directly above the shop, still under the resource bar.
  EXPECT_EQ(help->node()->siblingIndex(), shop->node()->siblingIndex() + 1);
}

TEST_F(FrameworkTest, ThePanelsTutorialCheckPointsAtItsCloseButton) {
  ASSERT_NE(Registry(), nullptr);
  ShopsUI* shop = GlobalUI::shopsUI();
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  shop->CheckGuideMaskUI(7);  // hidden: nothing
  EXPECT_FALSE(mask->node()->activeSelf());
  shop->ShowUI(BaseUI::UIOrderType::UIOrderUnderResource);
  Frame();
  shop->CheckGuideMaskUI(7);
  EXPECT_TRUE(mask->node()->activeSelf());
  EXPECT_TRUE(mask->maskRect->activeSelf());
  EXPECT_EQ(mask->maskRect->sizeDelta(), (platform::Vec2{100, 100}));
  EXPECT_EQ(mask->maskRect->anchoredPosition(),
            sdk::ZylStatic::positionBase(shop->closeBT->node()));
  mask->HideGuideMaskUI();
  shop->closeBT = nullptr;
  shop->CheckGuideMaskUI(7);
  EXPECT_TRUE(mask->node()->activeSelf());
  EXPECT_FALSE(mask->maskRect->activeSelf());  // the whole screen dark
}

TEST_F(FrameworkTest, TheTutorialDialogRefusesToCloseDuringItsWait) {
  ASSERT_NE(Registry(), nullptr);
  DialogUI* dialog = GlobalUI::dialogUI();
  int closed = 0;
  dialog->BuildDialogUI(
      "GuidePickFruit0", [&closed] { ++closed; }, true);
  EXPECT_EQ(Order().back(), "DialogUI");
  EXPECT_FALSE(dialog->nextText->node()->activeSelf());
  EXPECT_GE(dialog->content->size().y, 200);
  ui_test::Tap(app_, holder_.stage(), dialog->content);
  EXPECT_TRUE(dialog->node()->activeSelf());
  EXPECT_EQ(closed, 0);

  // Just short of a second nothing shows; then the marker steps every half second.
  for (int i = 0; i < 50; ++i) {
    Frame(0.018);
  }
  EXPECT_FALSE(dialog->nextText->node()->activeSelf());
  Frame(0.15);
  EXPECT_TRUE(dialog->nextText->node()->activeSelf());
  EXPECT_EQ(ui_test::TextOf(dialog->nextText->node()), ">");
  Frame(0.5);
  EXPECT_EQ(ui_test::TextOf(dialog->nextText->node()), ">>");
  Frame(0.5);
  EXPECT_EQ(ui_test::TextOf(dialog->nextText->node()), ">>>");
  ui_test::Tap(app_, holder_.stage(), dialog->content);
  EXPECT_FALSE(dialog->node()->activeSelf());
  EXPECT_EQ(closed, 1);
}

TEST_F(FrameworkTest, TheResourceBarFollowsThePlayerState) {
  ASSERT_NE(Registry(), nullptr);
  protocol::Player player;
  player.set_gold(12345);
  player.set_diamond(12345);
  auto& tree = (*player.mutable_planting_trees())[1];
  tree.set_type(1);
  tree.set_level(3);
  game::GlobalData::InitFromServer(player);
  Frame();
  TitleUI* bar = GlobalUI::titleUI();
  EXPECT_EQ(ui_test::TextOf(bar->diamondText->node()), "12345");
  EXPECT_EQ(ui_test::TextOf(bar->coinText->node()), "12.34K");  // cut down, not rounded
  EXPECT_EQ(ui_test::TextOf(bar->starText->node()), "3");
  game::GlobalData::userData().set_gold(999);
  Frame();
  EXPECT_EQ(ui_test::TextOf(bar->coinText->node()), "999");
  game::GlobalData::InitFromServer(protocol::Player());

  // The star counter opens the help popup with the stars' texts.
  bar->starBT->Click();
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  EXPECT_TRUE(help->node()->activeSelf());
  EXPECT_EQ(help->titleText->text(), "Stars");
}

// Regression: a reply that arrives after a restart destroyed its panel must leave the panel
// alone; handlers wrapped in WhileAlive find the view gone.
TEST_F(FrameworkTest, ALateReplyDoesNotTouchADestroyedPanel) {
  ASSERT_NE(Registry(), nullptr);
  ShopsUI* shop = GlobalUI::shopsUI();
  int touched = 0;
  auto reply = WhileAlive(shop->node(), [shop, &touched](bool ok) {
    shop->titleText->SetText(ok ? "done" : "failed");
    ++touched;
  });
  reply(true);
  EXPECT_EQ(touched, 1);
  GlobalUI::ClearGlobalUI();
  reply(true);  // the destroy is pending: already gone for the reply
  Frame();
  reply(false);  // and after it ran
  EXPECT_EQ(touched, 1);
}

}  // namespace
}  // namespace ui
