// The beach game's screens: the beach screen after a few taps, a generated beach with some
// cells dug open, the fish book, the fish tank with a caught fish, its item editor and the catch
// panel.
#include <string>

#include "game/beach/beach_settings.h"
#include "game/beach/fish_book.h"
#include "game/resources/global_resources.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/resource_cache.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_static.h"
#include "tests/gallery/gallery.h"
#include "ui/beach/beach_fish_ui.h"
#include "ui/beach/beach_grid.h"
#include "ui/beach/beach_look.h"
#include "ui/beach/beach_ui.h"
#include "ui/beach/fish_book_ui.h"
#include "ui/beach/fish_get_ui.h"
#include "ui/beach/fish_tank_edit_ui.h"
#include "ui/beach/fish_tank_ui.h"
#include "ui/beach/fish_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/widgets/view_builder.h"

namespace gallery {
namespace {

using platform::Node;
using platform::Vec2;

class BeachGallery : public Gallery {
 protected:
  void SetUp() override {
    Gallery::SetUp();
    static const int tables = game::GlobalResources::LoadTranslations();
    ASSERT_EQ(tables, 5);
    for (const std::string& path : game::GlobalResources::PreloadPaths()) {
      game::GlobalResources::addRequestForKey(path);
    }
  }
  void TearDown() override {
    game::FishBook::fishBookDataDic().clear();
    game::BeachSettings::LayerCount = 2;
    Gallery::TearDown();
  }
  // The panel registry over a sea-blue backdrop where the home screen would be.
  void Registry() {
    ASSERT_NE(ui::GlobalUI::CreateGlobalUI(canvas()), nullptr);
    Node* backdrop = ui::AddStretched(ui::GlobalUI::canvas(), "backdrop");
    backdrop->AddComponent<platform::Image>()->SetColor(platform::Color::Rgba8(79, 195, 247));
    backdrop->SetAsFirstSibling();
  }
  void TapAt(Vec2 at) {
    app().RunFrame(1.0 / 60);
    const Vec2 screen = stage().CanvasToScreen(at);
    stage().ui().pointers().Down(0, at, screen);
    stage().ui().pointers().Up(0, at, screen);
  }
};

TEST_P(BeachGallery, BeachScreen) {
  ui::BeachUI::RegisterTemplate();
  ASSERT_NE(sdk::ZylStatic::InstantiateToParent(ui::BeachUI::kTemplate, canvas()), nullptr);
  // Two holes apart, and two overlapping ones.
  for (Vec2 at : {Vec2{-170, 380}, Vec2{150, 120}, Vec2{-60, -300}, Vec2{10, -350}}) {
    TapAt(at);
  }
  Shoot("beach_screen");
}

// A beach of map 1 (three layers) on its sand: the cells of every layer, deepest first, with the
// items between them; the cells over one buried item are dug open down to it.
TEST_P(BeachGallery, GeneratedBeach) {
  using game::BeachSettings;
  ui::BeachUI::RegisterTemplate();
  ui::BeachGrid::RegisterTemplate();
  ui::BeachFishUI::RegisterTemplate();
  sdk::ZylMath::SetRandomSeed(31);
  ASSERT_TRUE(BeachSettings::BeachCombing(1));
  Node* sand = ui::AddStretched(canvas(), "sand");
  sand->AddComponent<platform::Image>()->SetSprite(ui::SpriteAt(ui::beach_look::kSand));
  Node* board = ui::AddNode(canvas(), "board", {BeachSettings::BeachWidth(), 0}, {0, -180});
  const int layers = BeachSettings::LayerCount;
  // The deepest buried item is dug out.
  const game::BeachFishData* dug = &BeachSettings::fishDataList.back();
  auto lower = [&](int z) { return BeachSettings::GridOffsetY * static_cast<float>(layers - z); };
  for (int z = 0; z <= layers; ++z) {
    for (const game::BeachFishData& item : BeachSettings::fishDataList) {
      if (item.gridIndex.z == z) {
        Node* view = sdk::ZylStatic::InstantiateToParent(ui::BeachFishUI::kTemplate, board);
        auto* fish = view->GetComponent<ui::BeachFishUI>();
        fish->BuildBeachFishUI(item);
        fish->fishData.isPickable = z == layers || &item == dug;
        fish->UpdatePickable();
      }
    }
    if (z == layers) {
      break;
    }
    Node* layer = ui::AddNode(board, "layer" + std::to_string(z), {});
    for (int y = BeachSettings::GridY - 1; y >= 0; --y) {
      const int w = BeachSettings::RowWidth(y);
      for (int x = 0; x < w; ++x) {
        const sdk::Vector2 p = BeachSettings::PositionWithGrid(x, y, w);
        Node* view = sdk::ZylStatic::InstantiateToParent(ui::BeachGrid::kTemplate, layer);
        auto* grid = view->GetComponent<ui::BeachGrid>();
        grid->BuildBeachGrid(z, {p.x, p.y - lower(z)});
        bool open = false;
        for (const sdk::Vector2Int& cell : dug->needGridList) {
          open = open || (cell.x == x && cell.y == y && z >= dug->gridIndex.z);
        }
        if (open) {
          grid->TouchAndMask(
              platform::ResourceCache::Request(ui::beach_look::kCutHexagon)->asset()->material());
        }
      }
    }
  }
  Shoot("beach_generated");
}

TEST_P(BeachGallery, FishBook) {
  Registry();
  auto& book = game::FishBook::fishBookDataDic();
  const bool unlocks[][4] = {{true, true, false, false}, {false, false, false, false},
                             {true, true, true, true},   {true, false, false, false},
                             {false, true, false, true}, {false, false, false, false}};
  for (int type = 1; type <= 5; ++type) {  // the last creature has no row yet
    game::FishBookData row;
    row.Id = type;
    row.fishType = type;
    row.unlock1 = unlocks[type - 1][0];
    row.unlock2 = unlocks[type - 1][1];
    row.unlock3 = unlocks[type - 1][2];
    row.unlock4 = unlocks[type - 1][3];
    book[type] = row;
  }
  ui::GlobalUI::fishBookUI()->BuildFishBookUI();
  Shoot("fish_book");
}

TEST_P(BeachGallery, FishTank) {
  Registry();
  ui::FishTankUI::RegisterTemplate();
  ui::FishUI::RegisterTemplate();
  Node* home = ui::GlobalUI::canvas()->Find("backdrop");
  Node* view = sdk::ZylStatic::InstantiateToParent(ui::FishTankUI::kTemplate, home, 0, -40);
  view->GetComponent<ui::FishTankUI>()->BuildFishTankUI(game::FishType::FishLanYu);
  Node* fish = sdk::ZylStatic::InstantiateToParent(ui::FishUI::kTemplate, view);
  fish->GetComponent<ui::FishUI>()->BuildBeachFishUI({1, game::FishType::FishLanYu, 40});
  Shoot("fish_tank");
}

TEST_P(BeachGallery, FishTankEditor) {
  Registry();
  ui::FishTankUI::RegisterTemplate();
  Node* home = ui::GlobalUI::canvas()->Find("backdrop");
  Node* view = sdk::ZylStatic::InstantiateToParent(ui::FishTankUI::kTemplate, home, 0, 200);
  view->GetComponent<ui::FishTankUI>()->BuildFishTankUI(game::FishType::FishHaiXing);
  ui::GlobalUI::fishTankEditUI()->BuildFishTankEditUI(game::FishType::FishHaiXing);
  Shoot("fish_tank_edit");
}

TEST_P(BeachGallery, CatchPanel) {
  Registry();
  ui::GlobalUI::fishGetUI()->BuildFishGetUI(game::BeachFishData{});
  Shoot("fish_get");
}

INSTANTIATE_TEST_SUITE_P(Languages, BeachGallery,
                         ::testing::Values(Language::En, Language::Zh_Hans, Language::Zh_Hant,
                                           Language::Id, Language::Th),
                         [](const auto& info) { return LanguageName(info.param); });

}  // namespace
}  // namespace gallery
