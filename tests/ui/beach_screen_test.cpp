// The beach screen on a real headless stage: its layers, the holes a tap cuts into them and what
// the player then sees through them; the sand cells and buried items of a beach.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/beach/beach_settings.h"
#include "platform/core/application.h"
#include "platform/screen/graphic.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/resources.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_static.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_stage.h"
#include "ui/beach/beach_fish_ui.h"
#include "ui/beach/beach_grid.h"
#include "ui/beach/beach_hole.h"
#include "ui/beach/beach_layer.h"
#include "ui/beach/beach_look.h"
#include "ui/beach/beach_ui.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// Builds a beach view on a fresh headless stage for each test. The log capture is declared first,
// so it is already listening while the application, the stage and the screen are set up, and it is
// destroyed after them.
class BeachScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BeachUI::RegisterTemplate();
    Node* view = sdk::ZylStatic::InstantiateToParent(BeachUI::kTemplate, holder_.canvas());
    ASSERT_NE(view, nullptr);
    beach_ = view->GetComponent<BeachUI>();
    Frame();  // the screen's first frame: its layers are made
  }
  // Is45 is static and outlives the screen, so a test that turned it on would otherwise slant the
  // holes of the tests run after it.
  void TearDown() override { BeachUI::Is45 = false; }

  void Frame() { app_.RunFrame(1.0 / 60); }
  // A tap at a canvas point, through the stage's pointer routing.
  void TapAt(Vec2 at) {
    // The pointer calls take the same point twice, in canvas and in screen coordinates. Down and
    // Up both come before the frame, at one point, so the pair counts as a tap and not a drag.
    const Vec2 screen = holder_.stage().CanvasToScreen(at);
    holder_.stage().ui().pointers().Down(0, at, screen);
    holder_.stage().ui().pointers().Up(0, at, screen);
    Frame();
  }
  // Keeps the children's sibling order and skips children without a BeachHole, so a layer that has
  // not been cut gives an empty list.
  static std::vector<BeachHole*> HolesOf(BeachLayer* layer) {
    std::vector<BeachHole*> holes;
    for (int i = 0; i < layer->node()->childCount(); ++i) {
      if (auto* hole = layer->node()->child(i)->GetComponent<BeachHole>()) {
        holes.push_back(hole);
      }
    }
    return holes;
  }

  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
  BeachUI* beach_ = nullptr;
};

TEST_F(BeachScreenTest, FiveLayersLieOverTheBackgroundTheDeepestDarkest) {
  // Fatal on a mismatch, because the loop below indexes five entries.
  ASSERT_EQ(beach_->beachLayerList.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    BeachLayer* layer = beach_->beachLayerList[static_cast<size_t>(i)];
    EXPECT_EQ(layer->index, i);
    EXPECT_EQ(layer->node()->name(), "layer" + std::to_string(i));
    EXPECT_EQ(layer->node()->siblingIndex(), i) << "the deepest drawn first";
    // Gives 175, 195, 215, 235 and 255: the top layer is plain white and leaves its picture
    // unchanged, while the background at 155 is one more step of 20 below the deepest layer.
    const int level = 175 + 20 * i;
    EXPECT_EQ(layer->layerImage->color(), platform::Color::Rgba8(level, level, level));
    EXPECT_TRUE(HolesOf(layer).empty());
  }
  EXPECT_EQ(beach_->bgImage->color(), platform::Color::Rgba8(155, 155, 155));
  // The message was logged while SetUp made the screen, so the whole captured log is searched for
  // it.
  bool created = false;
  for (const auto& m : log_.Messages()) {
    created = created || m.text == "创建";
  }
  EXPECT_TRUE(created);
}

TEST_F(BeachScreenTest, ATapCutsAHoleAtItsPointIntoEveryLayerWiderAbove) {
  // The two points differ in the sign of both x and y, so a flipped axis or holes listed in the
  // wrong order would show.
  const Vec2 first{-120, 200}, second{90, -310};
  TapAt(first);
  TapAt(second);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("layer " + std::to_string(i));
    BeachLayer* layer = beach_->beachLayerList[static_cast<size_t>(i)];
    const std::vector<BeachHole*> holes = HolesOf(layer);
    ASSERT_EQ(holes.size(), 2u);
    // The newest hole is the layer's first child.
    EXPECT_EQ(holes[0]->node()->siblingIndex(), 0);
    // From 120 on the deepest layer to 200 on the top one. The widening is what leaves a rim of
    // each lower layer in view.
    const float side = 120 + 20 * static_cast<float>(i);
    for (const auto& [hole, at] : {std::pair{holes[0], second}, std::pair{holes[1], first}}) {
      EXPECT_NEAR(hole->node()->anchoredPosition().x, at.x, 0.5f);
      EXPECT_NEAR(hole->node()->anchoredPosition().y, at.y, 0.5f);
      EXPECT_EQ(hole->node()->sizeDelta(), (Vec2{side, side}));
      ASSERT_NE(hole->holeImage->material(), nullptr);
      EXPECT_TRUE(hole->holeImage->material()->cuts());
    }
  }
  // What follows the full-width colon is cut off, so the comparison covers the order of the
  // messages within each tap and not the text they carry.
  std::vector<std::string> lines;
  for (const auto& m : log_.Messages()) {
    if (m.text.rfind("Down：", 0) == 0 || m.text.rfind("Up：", 0) == 0 ||
        m.text.rfind("点击：", 0) == 0 || m.text.rfind("UI：", 0) == 0) {
      lines.push_back(m.text.substr(0, m.text.find("：")));
    }
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Down", "Up", "点击", "UI", "Down", "Up", "点击", "UI"}));
}

// What the player sees round a tap: the background in the middle, then a ring of each layer,
// deepest first, each brighter than the one inside it.
TEST_F(BeachScreenTest, ThroughAHoleEachLayerShowsAsARingDownToTheBackground) {
  const Vec2 at{40, -120};
  TapAt(at);
  testing_support::TempDir dir;
  const std::string file = (dir.path() / "beach.png").string();
  // The shot has to be scheduled before the frame it is meant for: frameCount + 1 is the frame
  // that the next call to Frame runs, and the file is read after that.
  holder_.stage().ScheduleScreenshot(app_.Time().frameCount + 1, file);
  Frame();
  SDL_Surface* raw = IMG_Load(file.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // RGBA32 fixes four bytes a pixel in the order red, green, blue, alpha whatever the file held.
  // The x * 4 offsets and the green index 1 below depend on it.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(shot, nullptr);
  // The sand picture lies over the whole screen pixel for pixel, so each pixel seen divided by
  // the sand's own is the grey of what lies there.
  const auto sandFile = platform::Resources::Resolve(beach_look::kSand);
  ASSERT_TRUE(sandFile.ok());
  SDL_Surface* rawSand = IMG_Load(sandFile.value().c_str());
  ASSERT_NE(rawSand, nullptr);
  SDL_Surface* sand = SDL_ConvertSurfaceFormat(rawSand, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rawSand);
  // Both pictures are read at the same x and y, so their widths must agree.
  ASSERT_EQ(sand->w, shot->w);
  const Vec2 centre = platform::Stage::CanvasToDesign(at);
  // The mean grey round a circle of that radius (green, the sand's brightest channel).
  auto ring = [&](float radius) {
    double sum = 0;
    constexpr int kPoints = 48;
    for (int k = 0; k < kPoints; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / kPoints;
      const int x = static_cast<int>(std::lround(centre.x + radius * std::cos(a)));
      const int y = static_cast<int>(std::lround(centre.y + radius * std::sin(a)));
      // Rows are stepped by pitch, which counts bytes and may include padding after the last pixel
      // of a row.
      const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
      const auto* q = static_cast<const Uint8*>(sand->pixels) + y * sand->pitch + x * 4;
      sum += p[1] / static_cast<double>(q[1]);
    }
    return sum / kPoints;
  };
  // Radii past each hole's shadowed edge: the background, layers 0 to 3, then the top layer.
  const float radii[] = {30, 67, 77, 87, 97, 130};
  // A hole's radius is half its side, so 60, 70, 80, 90 and 100 from the deepest layer up. Radius
  // 67 lies outside layer 0's hole but inside layer 1's, so layer 0 shows with 175; radius 130
  // lies outside every hole and shows the untouched top, 255.
  const int levels[] = {155, 175, 195, 215, 235, 255};
  for (int i = 0; i < 6; ++i) {
    // Neighbouring greys differ by 20 / 255, about 0.078, so a tolerance of 0.02 cannot take one
    // layer for the next.
    EXPECT_NEAR(ring(radii[i]), levels[i] / 255.0, 0.02) << "ring " << i;
  }
  SDL_FreeSurface(sand);
  SDL_FreeSurface(shot);
}

TEST_F(BeachScreenTest, OnTheSlantedViewHolesAreFlattenedAndRaised) {
  struct Case {
    bool slanted;
    int layer;
    Vec2 size;
    Vec2 position;
  };
  // The slant multiplies the height by 0.66, so 120 becomes 79.2. A hole also rises by half the
  // flattened extra width over 120: on layer 4 that is 80 * 0.66 * 0.5 = 26.4, giving y 46.4, and
  // on layer 0 it is nothing.
  const Case cases[] = {
      {false, 0, {120, 120}, {10, 20}},
      {false, 4, {200, 200}, {10, 20}},
      {true, 0, {120, 120 * 0.66f}, {10, 20}},
      {true, 4, {200, 200 * 0.66f}, {10, 20 + 80 * 0.66f * 0.5f}},
  };
  for (const Case& c : cases) {
    BeachUI::Is45 = c.slanted;
    BeachLayer* layer = beach_->beachLayerList[static_cast<size_t>(c.layer)];
    layer->AddCircleMask({10, 20});
    // A new hole goes in as child 0, so the third case finds its own hole although the first case
    // already cut one into the same layer.
    Node* hole = layer->node()->child(0);
    EXPECT_NEAR(hole->sizeDelta().x, c.size.x, 1e-3) << c.slanted << " " << c.layer;
    EXPECT_NEAR(hole->sizeDelta().y, c.size.y, 1e-3) << c.slanted << " " << c.layer;
    EXPECT_NEAR(hole->anchoredPosition().y, c.position.y, 1e-3) << c.slanted << " " << c.layer;
    EXPECT_FLOAT_EQ(hole->anchoredPosition().x, c.position.x);
  }
}

// A beach's pieces apart from the screen: cells by layer and the items buried in them.
class BeachPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BeachGrid::RegisterTemplate();
    BeachFishUI::RegisterTemplate();
    game::BeachSettings::LayerCount = 3;
  }
  // The layer count is static, so it is set to 2 again for whatever test runs next.
  void TearDown() override { game::BeachSettings::LayerCount = 2; }

  platform::Application app_;
  ui_test::StageHolder holder_{app_};
};

TEST_F(BeachPiecesTest, ACellIsDarkerInDeeperLayersAndOpensWhenDug) {
  struct Case {
    int layer;
    float top, bottom;  // the share of the sand colour
  };
  // With three layers, layer 2 is the top and has the full sand colour. Each layer down takes 0.05
  // off, and the bottom picture is 0.1 below the top one: layer 0 gives 0.9 and 0.8.
  const Case cases[] = {{2, 1.0f, 0.9f}, {1, 0.95f, 0.85f}, {0, 0.9f, 0.8f}};
  const sdk::Color sand = game::BeachSettings::GridColor;
  for (const Case& c : cases) {
    Node* view = sdk::ZylStatic::InstantiateToParent(BeachGrid::kTemplate, holder_.canvas());
    auto* grid = view->GetComponent<BeachGrid>();
    grid->BuildBeachGrid(c.layer, {150, -75});
    EXPECT_EQ(view->anchoredPosition(), (Vec2{150, -75}));
    const platform::Color top = grid->topImage->color(), bottom = grid->bottomImage->color();
    EXPECT_NEAR(top.r, sand.r * c.top, 1e-5) << c.layer;
    EXPECT_NEAR(top.b, sand.b * c.top, 1e-5) << c.layer;
    EXPECT_NEAR(bottom.g, sand.g * c.bottom, 1e-5) << c.layer;
    // The darkening applies to the colour channels and must leave alpha at 1, or deeper cells
    // would turn see-through.
    EXPECT_FLOAT_EQ(bottom.a, 1);
    EXPECT_EQ(grid->bottomImage->node()->sizeDelta(), (Vec2{200, 200}));
    EXPECT_EQ(grid->topImage->node()->sizeDelta(), (Vec2{198, 198}));
    EXPECT_EQ(grid->topImage->node()->anchoredPosition(), (Vec2{0, 10}));

    // Digging hides the bottom picture, hands the cutting material to the top one and widens that
    // from 198 to the full 200 of the cell.
    grid->TouchAndMask(
        platform::ResourceCache::Request("Material/CutHexagon")->asset()->material());
    EXPECT_FALSE(grid->bottomImage->node()->activeSelf());
    EXPECT_TRUE(grid->topImage->material()->cuts());
    EXPECT_EQ(grid->topImage->node()->sizeDelta(), (Vec2{200, 200}));
  }
}

TEST_F(BeachPiecesTest, ABuriedItemLiesLowerInDeeperLayersAndShowsWhenPickable) {
  struct Case {
    int layer;
    float y;  // the view's y for an item at y 300
  };
  // An item sinks 10 for each layer below the layer count of 3: layer 2 gives 290 and layer 0
  // gives 270, while layer 3 is not lowered.
  const Case cases[] = {{3, 300}, {2, 290}, {0, 270}};
  for (const Case& c : cases) {
    Node* view = sdk::ZylStatic::InstantiateToParent(BeachFishUI::kTemplate, holder_.canvas());
    auto* fish = view->GetComponent<BeachFishUI>();
    game::BeachFishData item;
    item.pos = {-40, 300};
    item.size = {120, 90};
    item.gridIndex = {0, 2, c.layer};
    // A scale other than 1 is set first, so the check below proves that the build resets it.
    view->SetScale(2);
    fish->BuildBeachFishUI(item);
    EXPECT_EQ(view->anchoredPosition(), (Vec2{-40, c.y})) << c.layer;
    EXPECT_EQ(view->sizeDelta(), (Vec2{120, 90}));
    EXPECT_EQ(view->localScale().x, 1);
    fish->UpdatePickable();
    EXPECT_FALSE(fish->pickableImage->node()->activeSelf());
    fish->fishData.isPickable = true;
    fish->UpdatePickable();
    EXPECT_TRUE(fish->pickableImage->node()->activeSelf());
  }
}

}  // namespace
}  // namespace ui
