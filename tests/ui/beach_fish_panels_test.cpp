// The fish panels on a real headless stage with the panel registry: the fish book and its
// unlocks, the catch panel, the fish tank with its item editor, a caught fish, and the beach's
// energy gate on the legacy user record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/beach/beach_settings.h"
#include "game/beach/fish_book.h"
#include "game/beach/fish_configs.h"
#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/sprite.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_static.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/ui_stage.h"
#include "ui/beach/beach_start.h"
#include "ui/beach/fish_book_cell.h"
#include "ui/beach/fish_book_ui.h"
#include "ui/beach/fish_get_ui.h"
#include "ui/beach/fish_tank_edit_ui.h"
#include "ui/beach/fish_tank_ui.h"
#include "ui/beach/fish_ui.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/zyl_table_view.h"

namespace ui {
namespace {

using platform::Node;

class FishPanelsTest : public ::testing::Test {
 protected:
  explicit FishPanelsTest(sdk::ZylEnum::LanguageType language = sdk::ZylEnum::LanguageType::En)
      : holder_(app_, language) {}
  void SetUp() override {
    ASSERT_NE(GlobalUI::CreateGlobalUI(holder_.canvas()), nullptr);
    // A screen below the resource bar, where the home screen would be.
    Node* home = GlobalUI::canvas()->AddChild("home");
    home->SetAsFirstSibling();
  }
  void TearDown() override {
    game::FishBook::fishBookDataDic().clear();
    game::GlobalData::user().reset();
    GlobalTips::Clear();
  }
  void Frame() { app_.RunFrame(1.0 / 60); }
  // The names of the registry canvas's visible children, bottom to top.
  static std::vector<std::string> Visible() {
    std::vector<std::string> names;
    Node* canvas = GlobalUI::canvas();
    for (int i = 0; i < canvas->childCount(); ++i) {
      if (canvas->child(i)->activeSelf()) {
        names.push_back(canvas->child(i)->name());
      }
    }
    return names;
  }

  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_;
};

TEST_F(FishPanelsTest, TheRegistryMakesTheFishPanelsOnFirstUse) {
  FishBookUI* book = GlobalUI::fishBookUI();
  FishGetUI* get = GlobalUI::fishGetUI();
  FishTankEditUI* edit = GlobalUI::fishTankEditUI();
  ASSERT_NE(book, nullptr);
  ASSERT_NE(get, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GlobalUI::fishBookUI(), book);
  for (Node* view : {book->node(), get->node(), edit->node()}) {
    EXPECT_FALSE(view->activeSelf());
    EXPECT_EQ(view->parent(), GlobalUI::canvas());
  }
  GlobalUI::ClearGlobalUI();
  EXPECT_EQ(GlobalUI::fishBookUI(), nullptr);
  EXPECT_EQ(GlobalUI::fishGetUI(), nullptr);
  EXPECT_EQ(GlobalUI::fishTankEditUI(), nullptr);
}

// The book's rows: each creature's four variants, caught or not. A creature the book holds no
// row of shows as nothing caught.
TEST_F(FishPanelsTest, TheBookShowsWhichVariantsOfEachCreatureAreCaught) {
  struct Row {
    int type;
    bool present;
    bool unlocks[4];
  };
  const Row rows[] = {
      {1, true, {true, false, false, false}}, {2, true, {false, false, false, false}},
      {3, true, {true, true, true, true}},    {4, false, {false, false, false, false}},
      {5, true, {false, true, false, true}},  {6, true, {false, false, true, false}},
  };
  for (const Row& r : rows) {
    if (!r.present) {
      continue;
    }
    game::FishBookData data;
    data.Id = r.type;
    data.fishType = r.type;
    data.unlock1 = r.unlocks[0];
    data.unlock2 = r.unlocks[1];
    data.unlock3 = r.unlocks[2];
    data.unlock4 = r.unlocks[3];
    game::FishBook::fishBookDataDic()[r.type] = data;
  }
  FishBookUI* book = GlobalUI::fishBookUI();
  book->BuildFishBookUI();
  Frame();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"home", "FishBookUI", "TitleUI"}))
      << "under the resource bar";
  EXPECT_EQ(book->titleText->text(), "Fish Book");
  ASSERT_EQ(book->fishBookList.size(), 6u);
  const char* names[] = {"Scallop", "Hermit Crab", "Crab", "Pufferfish", "Starfish", "Blue Tang"};
  // Scroll each row into view and read its cell.
  for (int i = 0; i < 6; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE("creature " + std::to_string(r.type));
    book->tableview->ScrollToCellWithIndex(i);
    Frame();
    Node* view = book->tableview->CellWithIndex(i);
    ASSERT_NE(view, nullptr);
    auto* cell = view->GetComponent<FishBookCell>();
    EXPECT_EQ(cell->nameText->text(), names[i]);
    float lastWidth = 0;
    for (int k = 0; k < 4; ++k) {
      platform::Image* image = cell->fishImages[static_cast<size_t>(k)];
      ASSERT_NE(image->sprite(), nullptr);
      EXPECT_EQ(image->sprite()->sourcePath(), "Fish/fish_" + std::to_string(r.type));
      const bool caught = r.unlocks[k];
      EXPECT_EQ(cell->coverImages[static_cast<size_t>(k)]->node()->activeSelf(), !caught)
          << "variant " << k + 1;
      EXPECT_EQ(image->color() == platform::Color{}, caught) << "variant " << k + 1;
      EXPECT_GT(image->node()->sizeDelta().x, lastWidth) << "larger variants to the right";
      lastWidth = image->node()->sizeDelta().x;
    }
  }
}

class FishPanelsInChineseTest : public FishPanelsTest {
 protected:
  FishPanelsInChineseTest() : FishPanelsTest(sdk::ZylEnum::LanguageType::Zh_Hans) {}
};

TEST_F(FishPanelsInChineseTest, TheBookAndTheTankNameTheCreaturesInTheLanguage) {
  GlobalUI::fishBookUI()->BuildFishBookUI();
  Frame();
  EXPECT_EQ(GlobalUI::fishBookUI()->titleText->text(), "鱼类图鉴");
  Node* first = GlobalUI::fishBookUI()->tableview->CellWithIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComponent<FishBookCell>()->nameText->text(), "扇贝");

  FishTankUI::RegisterTemplate();
  Node* view = sdk::ZylStatic::InstantiateToParent(FishTankUI::kTemplate, GlobalUI::canvas());
  view->GetComponent<FishTankUI>()->BuildFishTankUI(game::FishType::FishCiTun);
  EXPECT_EQ(view->GetComponent<FishTankUI>()->nameText->text(), "刺鲀");
}

TEST_F(FishPanelsTest, TheTankOpensItsEditorWithALineOfFiveCells) {
  FishTankUI::RegisterTemplate();
  // The tank lies on the home screen.
  Node* view =
      sdk::ZylStatic::InstantiateToParent(FishTankUI::kTemplate, GlobalUI::canvas()->Find("home"));
  auto* tank = view->GetComponent<FishTankUI>();
  tank->BuildFishTankUI(game::FishType::FishLanYu);
  EXPECT_EQ(tank->nameText->text(), "Blue Tang");
  ui_test::Tap(app_, holder_.stage(), tank->editBT->node());
  FishTankEditUI* edit = GlobalUI::fishTankEditUI();
  ASSERT_TRUE(edit->node()->activeSelf());
  EXPECT_EQ(edit->fishType, game::FishType::FishLanYu);
  EXPECT_EQ(Visible().back(), "TitleUI") << "the editor stays under the resource bar";
  ASSERT_EQ(edit->tableview->cellsActive.size(), 5u);
  float y = 0;
  for (int i = 0; i < 5; ++i) {
    Node* cell = edit->tableview->CellWithIndex(i);
    ASSERT_NE(cell, nullptr);
    if (i == 0) {
      y = cell->anchoredPosition().y;
    }
    EXPECT_EQ(cell->anchoredPosition().y, y) << "one line";
  }
}

TEST_F(FishPanelsTest, TheCatchPanelShowsOverTheResourceBar) {
  game::BeachFishData item;
  GlobalUI::fishGetUI()->BuildFishGetUI(item);
  Frame();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"home", "TitleUI", "FishGetUI"}));
}

TEST_F(FishPanelsTest, ACaughtFishIsDrawnAtTheSizeOfItsWeight) {
  FishUI::RegisterTemplate();
  struct Case {
    int weight;
    float scale;
  };
  const Case cases[] = {{0, 1}, {70, 2}, {260, 3}};
  const sdk::Vector2 base = game::FishConfigs::fishConfigDic().at(game::FishType::FishPangXie).size;
  for (const Case& c : cases) {
    Node* view = sdk::ZylStatic::InstantiateToParent(FishUI::kTemplate, holder_.canvas());
    view->SetAnchoredPosition({30, 30});
    auto* fish = view->GetComponent<FishUI>();
    fish->BuildBeachFishUI({1, game::FishType::FishPangXie, c.weight});
    EXPECT_EQ(fish->fishImage->sprite()->sourcePath(), "Fish/fish_3");
    EXPECT_NEAR(view->sizeDelta().x, base.x * c.scale, 1e-3) << c.weight;
    EXPECT_NEAR(view->sizeDelta().y, base.y * c.scale, 1e-3) << c.weight;
    EXPECT_EQ(view->anchoredPosition(), (platform::Vec2{0, 0}));
  }
}

// The energy gate: a beach costs one energy of the legacy record; without energy a tip offers
// five, and without any record there is nothing to spend or to add to.
TEST_F(FishPanelsTest, TheEnergyGateSpendsOrOffersEnergy) {
  struct Case {
    const char* name;
    bool record;
    int energy;
    bool allowed;
    int after;       // energy after StartBeachCombing
    int afterOffer;  // after the tip's button, when a tip shows
  };
  const Case cases[] = {
      {"energy left", true, 3, true, 2, 2},
      {"the last energy", true, 1, true, 0, 0},
      {"none left", true, 0, false, 0, 5},
      {"no record", false, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalTips::Clear();
    Frame();
    auto& user = game::GlobalData::user();
    user.reset();
    if (c.record) {
      user = game::UserData{};
      user->Energy = c.energy;
    }
    EXPECT_EQ(BeachStart::CheckEnergy(), c.allowed);
    const bool tipShown = !GlobalTips::tipsList().empty();
    EXPECT_EQ(tipShown, !c.allowed);
    GlobalTips::Clear();
    Frame();
    BeachStart::StartBeachCombing(0);
    EXPECT_EQ(user.has_value() ? user->Energy : 0, c.after);
    if (!c.allowed) {
      ASSERT_EQ(GlobalTips::tipsList().size(), 1u);
      TipUI* tip = GlobalTips::tipsList().front();
      EXPECT_EQ(tip->titleText->text(), "Notice");
      EXPECT_EQ(tip->contentText->text(), "You are out of energy. Get 5 energy for free?");
      EXPECT_TRUE(tip->returnButton->node()->activeSelf()) << "a close button";
      // The offer is the dialog's one labelled button.
      ASSERT_EQ(tip->btParent->childCount(), 1);
      auto* offer = tip->btParent->child(0)->GetComponent<TextBT>();
      ASSERT_NE(offer, nullptr);
      EXPECT_EQ(offer->text->text(), "Get Energy");
      ui_test::Tap(app_, holder_.stage(), offer->node());
      EXPECT_EQ(user.has_value() ? user->Energy : 0, c.afterOffer);
      EXPECT_TRUE(GlobalTips::tipsList().empty()) << "the offer closes the tip";
    }
  }
}

}  // namespace
}  // namespace ui
