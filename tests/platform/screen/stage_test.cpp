#include "platform/screen/stage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>

#include "platform/screen/button.h"
#include "platform/screen/debug_draw.h"
#include "platform/screen/image.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(StageFit, TheCanvasHoldsTheWholeDesignWithTheScreensAspect) {
  struct Case {
    Vec2 pixels, expected;
  };
  const Case cases[] = {{{750, 1334}, {750, 1334}},
                        {{1080, 2340}, {750, 1625}},
                        {{1536, 2048}, {1000.5f, 1334}},
                        {{375, 667}, {750, 1334.0f * 375 / 375 * 667 / 667}}};
  for (const auto& c : cases) {
    const Vec2 got = Stage::FittedSize(c.pixels);
    EXPECT_NEAR(got.x, c.expected.x, 0.5f) << c.pixels.x << "x" << c.pixels.y;
    EXPECT_NEAR(got.y, c.expected.y, 0.5f) << c.pixels.x << "x" << c.pixels.y;
  }
}

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StageOptions options;
    options.headless = true;
    std::string error;
    stage_ = Stage::Open(app_, options, &error);
    ASSERT_NE(stage_, nullptr) << error;
  }
  void TearDown() override { stage_.reset(); }

  Application app_;
  std::unique_ptr<Stage> stage_;
};

TEST_F(StageTest, HeadlessOutputIsTheDesignSizeAndMapsCoordinates) {
  EXPECT_EQ(stage_->pixelSize(), (Vec2{750, 1334}));
  EXPECT_EQ(stage_->canvasSize(), (Vec2{750, 1334}));
  EXPECT_EQ(stage_->ScreenToCanvas({375, 667}), (Vec2{0, 0}));
  EXPECT_EQ(stage_->ScreenToCanvas({750, 1334}), (Vec2{375, 667}));
  EXPECT_EQ(stage_->ScreenToViewport({750, 0}), (Vec2{1, 0}));
  EXPECT_EQ(Stage::DesignToCanvas({0, 0}), (Vec2{-375, 667}));
  EXPECT_EQ(Stage::Current(), stage_.get());
}

TEST_F(StageTest, ScriptedTapsReachButtonsAndTouchesArePolled) {
  Node* n = stage_->canvas()->AddChild("button");
  n->SetSizeDelta({200, 100});
  n->SetAnchoredPosition({0, -500});
  n->AddComponent<Image>();
  int clicks = 0;
  n->AddComponent<Button>()->AddListener([&] { ++clicks; });
  auto script = InputScript::Parse("2 tap 375 1167\n3 tap 20 20\n4 down 375 1167\n");
  ASSERT_TRUE(script.ok());
  stage_->SetInputScript(script.value());
  app_.RunFrames(3, 0.016);
  EXPECT_EQ(clicks, 1);
  app_.RunFrame(0.016);
  ASSERT_EQ(stage_->touches().touchCount(), 1);
  EXPECT_EQ(stage_->touches().GetTouch(0).phase, Touch::Phase::Began);
  EXPECT_NEAR(stage_->touches().GetTouch(0).position.y, 1334 - 1167, 1e-3);
}

TEST_F(StageTest, ScriptedTapsAndAwaitsFindNodesByPath) {
  Node* open = stage_->canvas()->AddChild("openBT");
  open->SetSizeDelta({200, 100});
  open->SetAnchoredPosition({0, -500});
  open->AddComponent<Image>();
  Node* dialog = stage_->canvas()->AddChild("Dialog");
  dialog->SetActive(false);
  Node* close = dialog->AddChild("closeBT");
  close->AddComponent<Image>();
  open->AddComponent<Button>()->AddListener([dialog] { dialog->SetActive(true); });
  int closes = 0;
  close->AddComponent<Button>()->AddListener([&] { ++closes; });
  auto script = InputScript::Parse("3 tap @openBT\nawait @Dialog/closeBT 10\n2 tap @closeBT\n");
  ASSERT_TRUE(script.ok());
  stage_->SetInputScript(script.value());
  // The dialog opens in frame 3 and is seen in frame 4, the await's frame 1: the tap's frame 2
  // is frame 5.
  app_.RunFrames(4, 0.016);
  EXPECT_EQ(closes, 0);
  app_.RunFrame(0.016);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(stage_->inputScriptAwaiting());
  EXPECT_EQ(stage_->inputScriptError(), "");
}

TEST_F(StageTest, AScriptLineThatCannotBePlayedEndsTheRun) {
  auto script = InputScript::Parse("2 tap 1 1\nawait @Nowhere 3\n");
  ASSERT_TRUE(script.ok());
  stage_->SetInputScript(script.value());
  app_.RunFrames(10, 0.016);
  EXPECT_TRUE(app_.QuitRequested());
  EXPECT_EQ(app_.Time().frameCount, 5);
  EXPECT_EQ(stage_->inputScriptError(),
            "input script line 2: \"@Nowhere\" was not active and visible within 3 frames");
}

TEST_F(StageTest, ScreenshotsShowTheTreeAndDeferredDestroysRunAtTheEndOfTheFrame) {
  testing_support::TempDir dir;
  Node* left = stage_->canvas()->AddChild("left");
  left->SetAnchors({0, 0}, {0.5f, 1});
  left->SetSizeDelta({0, 0});
  left->SetAnchoredPosition({0, 0});
  left->SetPivot({0, 0.5f});
  left->AddComponent<Image>()->SetColor({1, 0, 0, 1});
  Node* doomed = stage_->canvas()->AddChild("doomed");
  doomed->Stretch();
  doomed->AddComponent<Image>()->SetColor({0, 0, 1, 1});
  NodeRef doomedRef = doomed->ref();
  const std::string shot = (dir.path() / "frame.png").string();
  stage_->ScheduleScreenshot(1, shot);
  doomed->Destroy();
  app_.RunFrame(0.016);
  EXPECT_FALSE(doomedRef.Alive());
  EXPECT_EQ(stage_->screenshotFailures(), 0);

  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  auto pixel = [png](int x, int y) {
    const auto* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(100, 600), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(600, 600), (std::array<int, 3>{0, 0, 0}));
  SDL_FreeSurface(png);

  stage_->ScheduleScreenshot(2, (dir.path() / "missing/frame.png").string());
  app_.RunFrame(0.016);
  EXPECT_EQ(stage_->screenshotFailures(), 1);
}

TEST_F(StageTest, DebugDrawingShowsInTheScreenshot) {
  testing_support::TempDir dir;
  const int id = DebugDraw::Add([] {
    ImGui::SetNextWindowPos({100, 100});
    ImGui::SetNextWindowSize({300, 200});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 255, 0, 255));
    ImGui::Begin("console");
    ImGui::TextUnformatted("日志 log");
    ImGui::End();
    ImGui::PopStyleColor();
  });
  const std::string shot = (dir.path() / "console.png").string();
  stage_->ScheduleScreenshot(2, shot);
  app_.RunFrames(2, 0.016);
  DebugDraw::Remove(id);
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  const auto* inside = static_cast<const Uint8*>(png->pixels) + 250 * png->pitch + 250 * 4;
  const auto* outside = static_cast<const Uint8*>(png->pixels) + 600 * png->pitch + 600 * 4;
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 255);
  EXPECT_EQ(inside[2], 0);
  EXPECT_EQ(outside[0], 0);
  SDL_FreeSurface(png);
}

TEST_F(StageTest, TheDebugOverlayIsBuiltWithItsFirstDrawerOnly) {
  app_.RunFrames(3, 0.016);
  EXPECT_TRUE(DebugDraw::active());
  EXPECT_FALSE(DebugDraw::built());  // no font atlas for a run that draws no console
  const int id = DebugDraw::Add([] { ImGui::TextUnformatted("log"); });
  app_.RunFrame(0.016);
  EXPECT_TRUE(DebugDraw::built());
  DebugDraw::Remove(id);
  app_.RunFrame(0.016);
}

TEST(StageDebugDraw, WithoutDebugDrawingADrawerBuildsNothing) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Application app;
  StageOptions options;
  options.headless = true;
  options.debugDraw = false;
  std::string error;
  auto stage = Stage::Open(app, options, &error);
  ASSERT_NE(stage, nullptr) << error;
  int runs = 0;
  const int id = DebugDraw::Add([&] { ++runs; });
  app.RunFrames(2, 0.016);
  DebugDraw::Remove(id);
  EXPECT_FALSE(DebugDraw::active());
  EXPECT_FALSE(DebugDraw::built());
  EXPECT_EQ(runs, 0);
}

TEST_F(StageTest, DebugDrawersRunEveryFrame) {
  ASSERT_TRUE(DebugDraw::active());
  int runs = 0;
  const int id = DebugDraw::Add([&] { ++runs; });
  app_.RunFrames(3, 0.016);
  DebugDraw::Remove(id);
  app_.RunFrame(0.016);
  EXPECT_EQ(runs, 3);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(StageLifetime, FramesAfterTheStageClosesAreHarmless) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Application app;
  StageOptions options;
  options.headless = true;
  std::string error;
  auto stage = Stage::Open(app, options, &error);
  ASSERT_NE(stage, nullptr) << error;
  app.RunFrame(0.016);
  stage.reset();
  EXPECT_EQ(Stage::Current(), nullptr);
  app.RunFrames(2, 0.016);
  stage = Stage::Open(app, options, &error);  // and a new one can open
  ASSERT_NE(stage, nullptr) << error;
  app.RunFrame(0.016);
}

}  // namespace
}  // namespace platform
