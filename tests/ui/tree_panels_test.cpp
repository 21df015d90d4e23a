// The tree panels over the real back end and rule scripts: one tree's details with its upgrade
// and automatic harvest, the list of every planted tree, and the global upgrades with their
// prices and star locks; the tutorial's highlight; one purchase per tap while it waits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "game/guide/game_guide.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_color.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "tests/gamestate/player_builders.h"
#include "tests/ui/panels_fixture.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/home/home_entries.h"
#include "ui/home/tree_auto_progress_ui.h"
#include "ui/tree/star_info_ui.h"
#include "ui/tree/stars_ui.h"
#include "ui/tree/tree_entries.h"
#include "ui/tree/tree_info_ui.h"
#include "ui/tree/tree_list_cell.h"
#include "ui/tree/tree_list_ui.h"
#include "ui/tree/upgrade_list_cell.h"
#include "ui/tree/upgrade_list_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/zyl_progress_ui.h"

namespace ui {
namespace {

using game::GlobalData;
using game_test::Plant;
using game_test::Stock;
using platform::Node;
using protocol::Player;

constexpr int32_t kBuyAutoHarvest = 17;
constexpr int32_t kUpgradeItem = 15;

std::string Text(platform::Text* text) {
  return text != nullptr ? text->text() : std::string();
}

int StarsShown(StarsUI* stars) {
  int shown = 0;
  for (Node* star : stars->stars) {
    shown += star->activeSelf() ? 1 : 0;
  }
  return shown;
}

class TreeTest : public ui_test::PanelsFixture {
 protected:
  void TearDown() override {
    game::GameGuide::ResetForTest();
    PanelsFixture::TearDown();
  }
  TreeInfoUI* OpenTree(const Player& player, int32_t ft) {
    StartPanels(player);
    TreeInfoUI* info = GlobalUI::treeInfoUI();
    info->BuildTreeInfoUI(
        ft, [this] { ++upgrades_; }, [this] { ++autoStarts_; });
    Frames(2);
    return info;
  }
  static const backend::ClassfruitConfigList& Row(int32_t ft, int32_t level) {
    return backend::Config::GetInstance()->fruitConfigMap.at(ft).fruitConfigList.at(
        static_cast<size_t>(level - 1));
  }
  static std::string Gain(const std::string& text) {
    return " " + sdk::ZylString::RichTextWithColor(text, sdk::ZylColor::ColorWithRGB(200, 50, 50));
  }
  int upgrades_ = 0;
  int autoStarts_ = 0;
};

TEST_F(TreeTest, TheHomeScreensEntriesOpenTheTreePanels) {
  Player player;
  Plant(player, 1, 2, kNow);
  StartPanels(player);
  InstallTreeEntries();
  HomeEntries& entries = HomeEntries::Get();
  entries.openTreeList();
  EXPECT_TRUE(Shown(GlobalUI::treeListUI()->node()));
  entries.openUpgradeList();
  EXPECT_TRUE(Shown(GlobalUI::upgradeListUI()->node()));
  entries.openTreeInfo(1, [this] { ++upgrades_; }, {});
  EXPECT_TRUE(Shown(GlobalUI::treeInfoUI()->node()));
  Frames(1);  // the panel's set-up binds its buttons
  GlobalUI::treeInfoUI()->upgradeBT->button->Click();
  EXPECT_EQ(upgrades_, 1);
  entries = {};
}

TEST_F(TreeTest, ATreeShowsItsFiguresWithWhatTheNextLevelAdds) {
  Player player;
  Plant(player, 2, 3, kNow);
  Stock(player, 2, 2);
  TreeInfoUI* info = OpenTree(player, 2);
  ASSERT_TRUE(Shown(info->node()));
  EXPECT_EQ(Text(info->titleText), "Grape");
  EXPECT_EQ(Text(info->levelText), "Lv. 3");
  EXPECT_EQ(StarsShown(info->starsUI), 3);
  const int32_t price = GlobalData::FruitPriceWithType(2, 3, true);
  const int32_t next = GlobalData::FruitPriceWithType(2, 4, true);
  EXPECT_EQ(Text(info->priceText),
            "Price: " + std::to_string(price) + Gain("+" + std::to_string(next - price)));
  EXPECT_EQ(Text(info->countText), "Fruits: 3" + Gain("+1"));
  const auto ripening = static_cast<int32_t>(GlobalData::MatureTimeWithType(2, 3, true));
  const auto faster = static_cast<int32_t>(GlobalData::MatureTimeWithType(2, 4, true));
  ASSERT_LT(faster, ripening);
  EXPECT_EQ(Text(info->speedText), "Ripens every " + std::to_string(ripening) + "s" +
                                       Gain(std::to_string(faster - ripening)));
  EXPECT_TRUE(Shown(info->upgradeBT->node()));
  EXPECT_FALSE(Shown(info->upgradeMaxBT->node()));
  EXPECT_EQ(Text(info->upgradeBT->text), "Upgrade");
  EXPECT_EQ(
      Text(info->upgradeBT->countText),
      sdk::ZylMath::CurrencyToString(backend::TruncToInt64(Row(2, 3).upgradeCostPrice), true));
  EXPECT_EQ(info->progressUI->progressText->text(), "2/3");
  EXPECT_NEAR(info->progressUI->progressMask->size().x,
              info->progressUI->progressBg->size().x * 2 / 3, 0.5);
}

TEST_F(TreeTest, ATreeAtTheTopLevelShowsTheMaximumAndNoGains) {
  Player player;
  Plant(player, 1, 10, kNow);
  Stock(player, 1, 4);
  TreeInfoUI* info = OpenTree(player, 1);
  EXPECT_EQ(StarsShown(info->starsUI), 10);
  EXPECT_FALSE(Shown(info->upgradeBT->node()));
  EXPECT_TRUE(Shown(info->upgradeMaxBT->node()));
  EXPECT_TRUE(info->upgradeMaxBT->button->isChange());
  EXPECT_EQ(Text(info->upgradeMaxBT->text), "Max level");
  EXPECT_EQ(Text(info->countText), "Fruits: 10");
  EXPECT_EQ(Text(info->priceText).find("<color"), std::string::npos);
  EXPECT_EQ(info->progressUI->progressText->text(), "4");
  EXPECT_FLOAT_EQ(info->progressUI->progressMask->size().x, 0);
}

TEST_F(TreeTest, TheUpgradeButtonCompletesTheTutorialStepAndRunsThePlotsUpgrade) {
  Player player;
  Plant(player, 1, 1, kNow);
  (*player.mutable_client_setting())["GuidePickFruit"] = 1;
  TreeInfoUI* info = OpenTree(player, 1);
  ASSERT_TRUE(game::GameGuide::DoGuideProgress(game::GuideType::GuideUpgradeTree));
  game::GameGuide::FinishGuideDialog(game::GuideType::GuideUpgradeTree, false);
  ASSERT_TRUE(game::GameGuide::IsGuide(game::GuideType::GuideUpgradeTree));

  // The tutorial's mask lies over the upgrade button.
  info->CheckGuideMaskUI(static_cast<int>(game::GuideType::GuideUpgradeTree));
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  ASSERT_TRUE(Shown(mask->node()));
  EXPECT_EQ(mask->maskRect->anchoredPosition(),
            sdk::ZylStatic::positionBase(info->upgradeBT->node()));
  EXPECT_EQ(mask->maskRect->size(), info->upgradeBT->node()->size());

  TapOn(info->upgradeBT->node());
  EXPECT_EQ(upgrades_, 1);
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuideUpgradeTree"));
  EXPECT_FALSE(game::GameGuide::IsGuide(game::GuideType::GuideUpgradeTree));
}

struct AutoCase {
  const char* name;
  int32_t level;
  int64_t diamonds;
  bool greyed;      // the price button says the purchase would not pass
  int32_t refusal;  // 0: automatic harvest is bought
};

void PrintTo(const AutoCase& c, std::ostream* out) {
  *out << c.name;
}

class AutoHarvestTest : public TreeTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoHarvestTest, ThePriceButtonAlwaysAsksAndTheRulesDecide) {
  const AutoCase& c = GetParam();
  Player player;
  player.set_diamond(c.diamonds);
  Plant(player, 3, c.level, kNow);
  TreeInfoUI* info = OpenTree(player, 3);
  EXPECT_TRUE(Shown(info->autoUnlockBT->node()));
  EXPECT_FALSE(Shown(info->autoBT->node()));
  EXPECT_FALSE(Shown(info->autoProgressUI->node()));  // the bar shows only while it runs
  EXPECT_EQ(Text(info->autoUnlockBT->text), "Auto Harvest");
  EXPECT_EQ(Text(info->autoUnlockBT->countText), "40");
  EXPECT_EQ(info->autoUnlockBT->button->isChange(), c.greyed);

  TapOn(info->autoUnlockBT->node());
  ASSERT_TRUE(Idle());
  Frames(2);
  if (c.refusal == 0) {
    EXPECT_EQ(Toast(), "Auto harvest unlocked!");
    EXPECT_FALSE(Shown(info->autoUnlockBT->node()));
    EXPECT_TRUE(Shown(info->autoBT->node()));
    EXPECT_FALSE(Shown(info->autoProgressUI->node()));  // bought, not yet started
    EXPECT_TRUE(GlobalData::PlantTreeWithType(3)->can_auto_harvest());
    EXPECT_EQ(GlobalData::userData().diamond(), c.diamonds - 40);
    // The start button runs the plot's start of automatic harvest.
    TapOn(info->autoBT->node());
    EXPECT_EQ(autoStarts_, 1);
  } else {
    EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error" + std::to_string(c.refusal)));
    EXPECT_TRUE(Shown(info->autoUnlockBT->node()));
    EXPECT_FALSE(GlobalData::PlantTreeWithType(3)->can_auto_harvest());
  }
  ExpectClientAgrees(c.name);
}

INSTANTIATE_TEST_SUITE_P(Trees, AutoHarvestTest,
                         ::testing::Values(AutoCase{"affordable", 3, 100, false, 0},
                                           AutoCase{"too_young", 2, 100, true, 2007},
                                           AutoCase{"too_few_diamonds", 3, 30, true, 2002}),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: a second press while the purchase waited for its reply sent it again, which the
// rules refused with an error toast.
TEST_F(TreeTest, APressWhileTheAutoHarvestPurchaseWaitsSendsNothingMore) {
  Player player;
  player.set_diamond(100);
  Plant(player, 3, 3, kNow);
  TreeInfoUI* info = OpenTree(player, 3);
  info->autoUnlockBT->button->Click();
  info->autoUnlockBT->button->Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Toast(), "Auto harvest unlocked!");
  EXPECT_EQ(Sent<protocol::BuyAutoHarvestReq>(kBuyAutoHarvest).size(), 1u);
}

TEST_F(TreeTest, TheHelpTellsTheLevelsOfAutomaticHarvestAndTheTop) {
  Player player;
  Plant(player, 1, 1, kNow);
  TreeInfoUI* info = OpenTree(player, 1);
  TapOn(info->helpBT->node());
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  ASSERT_TRUE(Shown(help->node()));
  EXPECT_EQ(Text(help->titleText), "Help");
  const sdk::Color level = sdk::ZylColor::ColorWithRGB(255, 174, 0);
  EXPECT_EQ(
      Text(help->infoText),
      sdk::ZylTranslate::Translate("kTreeHelp", sdk::ZylString::RichTextWithColor("Lv. 3", level),
                                   sdk::ZylString::RichTextWithColor("Lv. 10", level)));
}

TEST_F(TreeTest, TheListHoldsThePlantedTreesCommonFirstAndStartsAutomaticHarvest) {
  Player player;
  Plant(player, 1001, 2, kNow);
  Plant(player, 4, 0, kNow);  // no tree yet
  Plant(player, 2, 5, kNow);
  auto* apple = Plant(player, 1, 3, kNow);
  Stock(player, 1, 1);
  StartPanels(player);
  TreeListUI* list = GlobalUI::treeListUI();
  list->BuildTreeListUI();
  Frames(2);
  EXPECT_EQ(Text(list->titleText), "All Trees");
  std::vector<int32_t> types;
  for (const protocol::PlantingTree* tree : list->dataList) {
    types.push_back(tree->type());
  }
  EXPECT_EQ(types, (std::vector<int32_t>{1, 2, 1001}));
  EXPECT_FALSE(Shown(list->autoBT->node()));  // no tree has automatic harvest

  auto* cell = list->tableview->CellWithIndex(0)->GetComponent<TreeListCell>();
  EXPECT_EQ(Text(cell->titleText), "Apple\n<size=20>Lv. 3</size>");
  EXPECT_EQ(cell->treeCountProgress->progressText->text(), "1/3");
  EXPECT_FALSE(Shown(cell->autoProgress->node()));
  EXPECT_FALSE(Shown(cell->ripeCountText->node()));  // no home screen: nothing ripe to show
  list->HideUI();

  // With automatic harvest running on the apple tree, its cell shows the time left instead.
  apple = GlobalData::PlantTreeWithType(1);
  apple->set_can_auto_harvest(true);
  apple->set_auto_harvest_start_at(kNow);
  list->BuildTreeListUI();
  Frames(2);
  EXPECT_TRUE(Shown(list->autoBT->node()));
  EXPECT_EQ(Text(list->autoBT->text), "Auto Harvest");
  cell = list->tableview->CellWithIndex(0)->GetComponent<TreeListCell>();
  EXPECT_TRUE(Shown(cell->autoProgress->node()));
  EXPECT_FALSE(Shown(cell->autoProgress->progressUI->progressText->node()));
  EXPECT_FALSE(Shown(cell->ripeCountText->node()));

  // A touch on a tree closes the list.
  TapOn(list->tableview->CellWithIndex(1));
  EXPECT_FALSE(Shown(list->node()));
}

TEST_F(TreeTest, TheListsButtonStartsAutomaticHarvestOnEveryTree) {
  Player player;
  auto* apple = Plant(player, 1, 3, kNow);
  apple->set_can_auto_harvest(true);
  apple->set_auto_harvest_start_at(kNow - 10'000'000);  // long over
  StartPanels(player);
  TreeListUI* list = GlobalUI::treeListUI();
  list->BuildTreeListUI();
  TapOn(list->autoBT->node());
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Toast(), "Auto harvest is on!");
  EXPECT_EQ(GlobalData::PlantTreeWithType(1)->auto_harvest_start_at(), kNow);
}

class UpgradeTest : public TreeTest {
 protected:
  UpgradeListUI* OpenUpgrades(const Player& player) {
    StartPanels(player);
    UpgradeListUI* list = GlobalUI::upgradeListUI();
    list->BuildUpgradeListUI();
    Frames(2);
    return list;
  }
};

TEST_F(UpgradeTest, TheSixUpgradesShowTheirValuesLevelsPricesAndLocks) {
  Player player;
  player.set_gold(100'000);
  Plant(player, 1, 2, kNow);  // 2 stars
  (*player.mutable_item_level())[1] = 3;
  (*player.mutable_item_level())[5] = 2;
  (*player.mutable_item_level())[3] = 30;  // at its top
  UpgradeListUI* list = OpenUpgrades(player);
  EXPECT_EQ(Text(list->titleText), "Upgrade");
  ASSERT_EQ(list->upgradeDic.size(), 6u);
  EXPECT_FALSE(Shown(list->upgradeDic.at(4)->node()));  // no tree has automatic harvest

  const sdk::Color green = sdk::ZylColor::ColorWithRGB(90, 200, 90);
  auto next = [&](const std::string& form) {
    return " " + sdk::ZylString::RichTextWithColor(form, green);
  };
  const auto funcs = backend::Config::GetFuncs();
  struct Expect {
    int32_t type;
    const char* title;
    std::string value;
    const char* level;
    bool button;
    bool locked;
  };
  const Expect rows[] = {
      {1, "Fruit Value", "+15%" + next("+5%"), "3/50", true, true},
      {2, "Fast Time Length", "+0%" + next("+10%"), "0/20", true, false},
      {3, "Ripening Speed", "+90%", "30/30", false, false},
      {5, "Max Energy", "+2" + next("+1"), "2/10", true, true},
      {6, "Extra Steps", "+0" + next("+1"), "0/10", true, true},
  };
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.type);
    UpgradeListCell* cell = list->upgradeDic.at(e.type);
    EXPECT_EQ(Text(cell->titleText), e.title);
    EXPECT_EQ(Text(cell->valueText), e.value);
    EXPECT_EQ(Text(cell->levelText), e.level);
    EXPECT_EQ(Shown(cell->upgradeBT->node()), e.button);
    EXPECT_EQ(Shown(cell->lockObj), e.locked);
    if (e.button) {
      const int32_t level = GlobalData::EffectLevelWithType(e.type);
      const int64_t price = backend::TruncToInt64(funcs->getUpgradeItemCost(e.type, level));
      // Gold prices are abbreviated, diamond prices shown whole.
      EXPECT_EQ(Text(cell->upgradeBT->countText),
                e.type <= 3 ? sdk::ZylMath::CurrencyToString(price, true) : std::to_string(price));
    }
    if (e.locked) {
      const int32_t level = GlobalData::EffectLevelWithType(e.type);
      EXPECT_EQ(Text(cell->starText),
                std::to_string(static_cast<int>(funcs->getUpgradeItemNeedStar(e.type, level))));
      EXPECT_EQ(Text(cell->unlockText), sdk::ZylTranslate::Translate("kUnlock", ""));
    }
  }
}

TEST_F(UpgradeTest, TheAutomaticHarvestUpgradeShowsOnceATreeHasIt) {
  Player player;
  Plant(player, 1, 3, kNow)->set_can_auto_harvest(true);
  UpgradeListUI* list = OpenUpgrades(player);
  EXPECT_TRUE(Shown(list->upgradeDic.at(4)->node()));
  EXPECT_EQ(Text(list->upgradeDic.at(4)->titleText), "Auto Harvest Length");
}

TEST_F(UpgradeTest, BuyingALevelRebuildsTheCellAndARefusalChangesNothing) {
  Player player;
  player.set_gold(200);
  Plant(player, 1, 2, kNow);  // stars enough for the first two levels
  UpgradeListUI* list = OpenUpgrades(player);
  UpgradeListCell* value = list->upgradeDic.at(1);
  const int64_t price =
      backend::TruncToInt64(backend::Config::GetFuncs()->getUpgradeItemCost(1, 0));
  ASSERT_LE(price, 200);
  TapOn(value->upgradeBT->node());
  ASSERT_TRUE(Idle());
  Frames(1);
  EXPECT_EQ(GlobalData::EffectLevelWithType(1), 1);
  EXPECT_EQ(Text(value->levelText), "1/50");
  EXPECT_EQ(GlobalData::userData().gold(), 200 - price);

  // The next level costs more than is left.
  TapOn(value->upgradeBT->node());
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error2001"));
  EXPECT_EQ(GlobalData::EffectLevelWithType(1), 1);
  EXPECT_EQ(Text(value->levelText), "1/50");
  ExpectClientAgrees("upgrade");
}

// Regression: a second press while the purchase waited for its reply bought a second level.
TEST_F(UpgradeTest, APressWhileThePurchaseWaitsBuysNothingMore) {
  Player player;
  player.set_gold(100'000);
  Plant(player, 1, 3, kNow);  // stars enough for two levels
  UpgradeListUI* list = OpenUpgrades(player);
  UpgradeListCell* cell = list->upgradeDic.at(2);
  cell->upgradeBT->button->Click();
  cell->upgradeBT->button->Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Sent<protocol::UpgradeItemReq>(kUpgradeItem).size(), 1u);
  EXPECT_EQ(GlobalData::EffectLevelWithType(2), 1);
}

TEST(UpgradePriceTest, KeepsThreeSignificantDigitsFromFourOn) {
  struct Case {
    int32_t level;
    double n;
    int64_t price;
  };
  const Case cases[] = {{0, 5, 5}, {1, 7, 112}, {2, 12.9, 972}, {4, 7, 4370}, {5, 11, 14200}};
  for (const Case& c : cases) {
    EXPECT_EQ(UpgradeListCell::UpgradePrice(c.level, c.n), c.price) << c.level << " " << c.n;
  }
}

TEST_F(TreeTest, TheStarHelpShowsItsTexts) {
  StartPanels(Player());
  RegisterStarInfoUITemplate();
  Node* view = platform::UiTemplates::Instantiate(kStarInfoUITemplate, GlobalUI::canvas());
  auto* stars = view->GetComponent<StarInfoUI>();
  stars->BuildStarInfoUI();
  EXPECT_EQ(Text(stars->titleText), "Stars");
  EXPECT_EQ(Text(stars->infoText), sdk::ZylString::Translate("kStarHelp"));
}

}  // namespace
}  // namespace ui
