// Rectangles drawn directly (fills and copies) give the picture the triangles give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/text.h"
#include "tests/platform/screen/pixel_canvas.h"

namespace platform {
namespace {

// Every rectangle as its two triangles, as before the direct path.
class TrianglesOnly : public SdlDrawTarget {
 public:
  using SdlDrawTarget::SdlDrawTarget;
  void DrawRect(Sprite* sprite, bool gray, const Rect& r, const Rect& uv, Color c) override {
    DrawTarget::DrawRect(sprite, gray, r, uv, c);
  }
};

std::shared_ptr<Sprite> HillSprite() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 120, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < s->h; ++y) {
    const SDL_Rect row{0, y, s->w, 1};
    const auto alpha = static_cast<Uint8>(std::min(255, y * 12));
    SDL_FillRect(s, &row, SDL_MapRGBA(s->format, 90, 160, static_cast<Uint8>(y), alpha));
  }
  const SDL_Rect hole{20, 100, 10, 4};  // a clear spot low down ends the opaque rows early
  SDL_FillRect(s, &hole, 0);
  return Sprite::FromSurface(s);
}

// A sprite, a fill, a scaled, grey, tinted and sliced picture, texts, a mask and positions off
// the pixel grid: what the screens draw.
void BuildScene(Node* canvas) {
  // Loaded apart from the cache, which other tests expect to find fresh.
  auto sprite = [](const char* path) { return ResourceCache::Load(path).value()->sprite(); };
  auto image = [&](Node* parent, const char* name, const char* path, Vec2 at) {
    Node* n = parent->AddChild(name);
    auto* i = n->AddComponent<Image>();
    if (path != nullptr) {
      i->SetSprite(sprite(path));
      i->SetNativeSize();
    }
    n->SetAnchoredPosition(at);
    return i;
  };
  Node* sky = canvas->AddChild("sky");
  sky->Stretch();
  sky->AddComponent<Image>()->SetColor(Color::Rgba8(135, 206, 235));
  Image* ground = image(canvas, "ground", nullptr, {0, -500.3f});
  ground->node()->SetSizeDelta({750, 333.4f});
  ground->SetColor(Color::Rgba8(124, 179, 66));
  image(canvas, "veil", nullptr, {10.5f, 100.25f})->SetColor({0, 0, 0, 0.4f});
  image(canvas, "cloud", "Prefabs/Sprite/cloud0", {-200, 480});
  image(canvas, "cloudOff", "Prefabs/Sprite/cloud2", {180.4f, 360.7f});
  Image* tree = image(canvas, "tree", "Prefabs/Sprite/tree1", {0, -150});
  tree->node()->SetScale(1.04f);
  image(tree->node(), "fruit", "Prefabs/Sprite/fruit1", {-60, 40})->node()->SetScale(0.6f);
  // Clear fading rows over opaque ones at the picture's own size: copied in bands.
  Image* hill = image(canvas, "hill", nullptr, {-100, -300});
  hill->SetSprite(HillSprite());
  hill->SetNativeSize();
  image(canvas, "gray", "Prefabs/Sprite/fruit2", {250, 0})
      ->SetMaterial(ResourceCache::Load("Material/Gray").value()->material());
  image(canvas, "tinted", "Prefabs/Sprite/fruit3", {-250, 0})->SetColor({1, 0.5f, 0.5f, 0.8f});
  Image* frame = image(canvas, "frame", "Prefabs/Sprite/UI/panel", {0, 250});
  frame->SetBorders({20, 20, 20, 20});
  frame->node()->SetSizeDelta({500, 180});
  Node* view = canvas->AddChild("view");
  view->SetSizeDelta({300, 80});
  view->SetAnchoredPosition({0, -560});
  view->AddComponent<Mask>();
  image(view, "button", "Prefabs/Sprite/UI/button", {0, 10.5f});
  for (const auto& [name, text, alpha, at] :
       {std::tuple{"title", "Sorrel Grove", 1.0f, Vec2{0, 450}},
        std::tuple{"faded", "收获 เก็บเกี่ยว", 0.5f, Vec2{0.5f, 380.5f}}}) {
    Node* n = canvas->AddChild(name);
    n->SetSizeDelta({600, 80});
    n->SetAnchoredPosition(at);
    auto* t = n->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(48);
    t->SetColor({1, 1, 1, alpha});
  }
}

TEST(DrawingPath, DirectRectanglesGiveThePictureOfTheTriangles) {
  PixelCanvas direct(750, 1334), triangles(750, 1334);
  BuildScene(direct.canvas());
  BuildScene(triangles.canvas());
  direct.Draw();
  TrianglesOnly reference(triangles.renderer(), triangles.size(), triangles.size());
  triangles.Draw(&reference);
  const auto [differing, largest] = direct.Compare(triangles);
  EXPECT_EQ(differing, 0) << "largest difference " << largest;
  // The scene did draw: sky at the top, the tree's green in the middle.
  EXPECT_EQ(direct.At(5, 5), (std::array<int, 4>{135, 206, 235, 255}));
  EXPECT_GT(direct.At(375, 800)[1], 120);
}

// Each triangle's corners one place on, same winding: what the target draws as triangles.
class TurnedAsTriangles : public SdlDrawTarget {
 public:
  using SdlDrawTarget::SdlDrawTarget;
  void DrawTriangles(Sprite* sprite, bool gray, const DrawVertex* v, int count) override {
    std::vector<DrawVertex> moved;
    for (int i = 0; i + 3 <= count; i += 3) {
      moved.insert(moved.end(), {v[i + 1], v[i + 2], v[i]});
    }
    SdlDrawTarget::DrawTriangles(sprite, gray, moved.data(), static_cast<int>(moved.size()));
  }
};

// A turned picture, copied turned, stands where its triangles put it, the same way round: only
// pixels on its edges and on the line between its colours may differ.
TEST(DrawingPath, TurnedPicturesGiveThePictureOfTheirTriangles) {
  auto halves = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 120, 60, 32, SDL_PIXELFORMAT_RGBA32);
    const SDL_Rect left{0, 0, 60, 60}, right{60, 0, 60, 60};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    return Sprite::FromSurface(s);
  };
  struct Case {
    const char* name;
    float degrees;
    Color tint;
  };
  for (const Case& c :
       {Case{"a quarter turn", 90, {1, 1, 1, 1}}, Case{"a small sway", -7.5f, {1, 1, 1, 1}},
        Case{"turned and faded", 30, {1, 1, 1, 0.5f}}}) {
    PixelCanvas copied(200, 200), triangles(200, 200);
    for (PixelCanvas* canvas : {&copied, &triangles}) {
      Node* n = canvas->canvas()->AddChild("halves");
      n->SetSizeDelta({120, 60});
      n->SetRotation(c.degrees);
      auto* image = n->AddComponent<Image>();
      image->SetSprite(halves());
      image->SetColor(c.tint);
    }
    copied.Draw();
    TurnedAsTriangles reference(triangles.renderer(), triangles.size(), triangles.size());
    triangles.Draw(&reference);
    const auto [differing, largest] = copied.Compare(triangles);
    EXPECT_LT(differing, 2 * (120 + 60) + 60) << c.name << ", largest difference " << largest;
    if (c.degrees == 90) {  // counter-clockwise: the red half is below the centre
      EXPECT_EQ(copied.At(100, 140), (std::array<int, 4>{255, 0, 0, 255})) << c.name;
      EXPECT_EQ(copied.At(100, 60), (std::array<int, 4>{0, 0, 255, 255})) << c.name;
      EXPECT_EQ(copied.At(60, 100), (std::array<int, 4>{0, 0, 0, 255})) << "corners stay clear";
    }
  }
}

// An opaque picture is copied without blending, unless a draw fades it; a picture with clear
// pixels always blends.
TEST(DrawingPath, OpaquePicturesBlendOnlyWhenFaded) {
  struct Case {
    const char* name;
    unsigned rgba;
    float alpha;
    float degrees;
    std::array<int, 3> centre;
  };
  const Case cases[] = {
      {"opaque", 0xff0000ff, 1, 0, {255, 0, 0}},
      {"opaque, faded", 0xff0000ff, 0.5f, 0, {128, 0, 128}},
      {"opaque, faded, turned", 0xff0000ff, 0.5f, 20, {128, 0, 128}},
      {"half clear", 0xff000080, 1, 0, {128, 0, 127}},
  };
  for (const Case& c : cases) {
    PixelCanvas canvas(100, 100);
    Node* under = canvas.canvas()->AddChild("under");
    under->Stretch();
    under->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    Node* n = canvas.canvas()->AddChild("picture");
    n->SetSizeDelta({40, 40});
    n->SetRotation(c.degrees);
    auto* image = n->AddComponent<Image>();
    image->SetSprite(Sprite::Solid(40, 40, c.rgba));
    image->SetColor({1, 1, 1, c.alpha});
    canvas.Draw();
    const auto centre = canvas.At(50, 50);
    for (int k = 0; k < 3; ++k) {  // the output's own alpha is the renderer's approximation
      EXPECT_NEAR(centre[k], c.centre[k], 1) << c.name << ", channel " << k;
    }
  }
}

TEST(DrawingPath, TheOutputIsClearedUnlessTheFirstDrawingCoversIt) {
  struct Case {
    const char* name;
    std::function<void(Node*)> build;
    std::array<int, 4> corner;  // the top-left pixel afterwards
  };
  const Case cases[] = {
      {"nothing drawn", [](Node*) {}, {0, 0, 0, 255}},
      {"a small picture first",
       [](Node* c) {
         Node* dot = c->AddChild("dot");
         dot->SetSizeDelta({10, 10});
         dot->AddComponent<Image>()->SetColor({1, 0, 0, 1});
       },
       {0, 0, 0, 255}},
      {"a translucent background first",
       [](Node* c) {
         Node* n = c->AddChild("veil");
         n->Stretch();
         n->AddComponent<Image>()->SetColor({1, 1, 1, 0.5f});
       },
       {128, 128, 128, 255}},
      {"an opaque background first",
       [](Node* c) {
         Node* n = c->AddChild("sky");
         n->Stretch();
         n->AddComponent<Image>()->SetColor({0, 0, 1, 1});
       },
       {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    PixelCanvas canvas(100, 100);
    c.build(canvas.canvas());
    canvas.Paint(10, 200, 30);  // what the last frame left
    canvas.Draw();
    EXPECT_EQ(canvas.At(0, 0), c.corner) << c.name;
    EXPECT_EQ(canvas.At(99, 99), c.corner) << c.name;
  }
}

// Opaque fills across the output drawn before anything else are not cleared over, whatever their
// order and fractional edges; the rows they leave are, and nothing of the last frame remains.
TEST(DrawingPath, FillsAcrossTheOutputFirstAreClearedAroundOnly) {
  struct Band {
    float top, bottom;  // rows from the top, fractional
    std::array<int, 4> color;
  };
  struct Case {
    const char* name;
    std::vector<Band> bands;
    std::vector<std::pair<int, std::array<int, 4>>> rows;  // rows that must show a colour
    bool gapless;  // the bands paint every row: none may be cleared over
  };
  const std::array<int, 4> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  const Case cases[] = {
      {"two bands with a gap",
       {{0, 30, red}, {60, 100, blue}},
       {{10, red}, {45, black}, {80, blue}},
       false},
      {"the lower band first",
       {{60, 100, blue}, {0, 30, red}},
       {{10, red}, {45, black}, {80, blue}},
       false},
      {"bands that meet on fractional rows",
       {{-0.5f, 33.3f, red}, {33.3f, 66.7f, blue}, {66.7f, 101, red}},
       {{0, red}, {50, blue}, {99, red}},
       true},
      {"a band reaching past the bottom, then one a little over it",
       {{40.2f, 103, blue}, {0, 41.6f, red}},
       {{0, red}, {40, red}, {99, blue}},
       true},
  };
  for (const Case& c : cases) {
    PixelCanvas canvas(100, 100);
    int index = 0;
    for (const Band& band : c.bands) {
      Node* n = canvas.canvas()->AddChild("band" + std::to_string(index++));
      n->SetAnchors({0, 1 - band.bottom / 100}, {1, 1 - band.top / 100});
      n->SetSizeDelta({0, 0});
      n->AddComponent<Image>()->SetColor(Color::Rgba8(static_cast<uint8_t>(band.color[0]),
                                                      static_cast<uint8_t>(band.color[1]),
                                                      static_cast<uint8_t>(band.color[2])));
    }
    Node* dot = canvas.canvas()->AddChild("dot");  // then something else, which ends the fills
    dot->SetSizeDelta({4, 4});
    dot->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    canvas.Paint(10, 200, 30);  // what the last frame left
    canvas.Draw();
    for (int y = 0; y < 100; ++y) {
      for (int x : {0, 99}) {
        ASSERT_NE(canvas.At(x, y), (std::array<int, 4>{10, 200, 30, 255}))
            << c.name << ": row " << y << " kept the last frame";
      }
    }
    for (const auto& [row, color] : c.rows) {
      EXPECT_EQ(canvas.At(0, row), color) << c.name << ", row " << row;
    }
    for (int y = 0; c.gapless && y < 100; ++y) {
      EXPECT_NE(canvas.At(0, y), black) << c.name << ": row " << y << " cleared over a band";
    }
    EXPECT_EQ(canvas.At(50, 50), (std::array<int, 4>{0, 255, 0, 255})) << c.name;
  }
}

}  // namespace
}  // namespace platform
