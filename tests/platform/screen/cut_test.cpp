// Cutting materials: a child whose graphic cuts removes a polygon from everything its parent
// draws, on a recording target and in the pixels of the software renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/ui_tree.h"
#include "tests/platform/screen/pixel_canvas.h"

namespace platform {
namespace {

std::shared_ptr<Material> MaterialAt(const char* path) {
  return ResourceCache::Load(path).value()->material();
}

// Records the calls in order: "draw <id>" (by the red channel), "begin", "cut <corners>", "end".
class Recorder : public DrawTarget {
 public:
  explicit Recorder(bool layers) : layers_(layers) {}
  void DrawTriangles(Sprite*, bool, const DrawVertex* v, int count) override {
    if (count > 0) {
      calls.push_back("draw " + std::to_string(static_cast<int>(v[0].color.r * 100 + 0.5f)));
    }
  }
  void PushClip(const Rect&) override {}
  void PopClip() override {}
  bool BeginLayer() override {
    calls.push_back("begin");
    return layers_;
  }
  void Cut(const DrawVertex* v, int count) override {
    calls.push_back("cut " + std::to_string(count / 3));
    cuts.emplace_back(v, v + count);
  }
  void EndLayer() override { calls.push_back("end"); }

  std::vector<std::string> calls;
  std::vector<std::vector<DrawVertex>> cuts;

 private:
  bool layers_;
};

Node* Box(Node* parent, const char* name, int id, Vec2 pos, Vec2 size) {
  Node* n = parent->AddChild(name);
  n->SetAnchoredPosition(pos);
  n->SetSizeDelta(size);
  n->AddComponent<Image>()->SetColor({static_cast<float>(id) / 100, 0, 0, 1});
  return n;
}

Node* Hole(Node* parent, const char* material, Vec2 pos, Vec2 size) {
  Node* hole = Box(parent, "hole", 9, pos, size);
  hole->GetComponent<Image>()->SetMaterial(MaterialAt(material));
  return hole;
}

TEST(Cut, AParentWithACuttingChildDrawsInALayerAndCutsAfterItsChildren) {
  UiTree tree({750, 1334});
  Node* layer = Box(tree.canvas(), "layer", 1, {}, {400, 400});
  Hole(layer, "Material/CutCircle", {50, 20}, {120, 60});
  Box(layer, "cell", 2, {}, {100, 100});
  Box(tree.canvas(), "beside", 3, {}, {100, 100});

  Recorder r(true);
  tree.Draw(r);
  // The hole paints nothing and is cut after every child, though it comes first.
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"begin", "draw 1", "draw 2", "cut 64", "end", "draw 3"}));
  ASSERT_EQ(r.cuts.size(), 1u);
  // A fan from the hole's centre; its corners lie on the ellipse of its rectangle, the first
  // straight up.
  const std::vector<DrawVertex>& fan = r.cuts[0];
  EXPECT_FLOAT_EQ(fan[0].position.x, 50);
  EXPECT_FLOAT_EQ(fan[0].position.y, 20);
  EXPECT_NEAR(fan[1].position.x, 50, 1e-3);
  EXPECT_NEAR(fan[1].position.y, 50, 1e-3);
  for (const DrawVertex& v : fan) {
    const float dx = (v.position.x - 50) / 60, dy = (v.position.y - 20) / 30;
    const float d = dx * dx + dy * dy;
    EXPECT_TRUE(std::fabs(d) < 1e-6f || std::fabs(d - 1) < 1e-4f) << d;
  }
}

TEST(Cut, WithoutCutsOrLayersEverythingDrawsAsBefore) {
  struct Case {
    const char* name;
    bool hole;
    bool layers;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no cutting child", false, true, {"draw 1", "draw 2"}},
      // A target without layers draws straight through; nothing is cut and the hole stays
      // unpainted.
      {"a target without layers", true, false, {"begin", "draw 1", "draw 2"}},
  };
  for (const Case& c : cases) {
    UiTree tree({750, 1334});
    Node* layer = Box(tree.canvas(), "layer", 1, {}, {400, 400});
    if (c.hole) {
      Hole(layer, "Material/CutCircle", {}, {100, 100});
    }
    Box(layer, "cell", 2, {}, {100, 100});
    Recorder r(c.layers);
    tree.Draw(r);
    EXPECT_EQ(r.calls, c.calls) << c.name;
  }
}

TEST(Cut, InactiveOrGreyChildrenDoNotCut) {
  UiTree tree({750, 1334});
  Node* layer = Box(tree.canvas(), "layer", 1, {}, {400, 400});
  Hole(layer, "Material/CutCircle", {}, {100, 100})->SetActive(false);
  Box(layer, "gray", 2, {}, {50, 50})
      ->GetComponent<Image>()
      ->SetMaterial(MaterialAt("Material/Gray"));
  Recorder r(true);
  tree.Draw(r);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"draw 1", "draw 2"}));
}

// The software renderer: a blue background, over it a red layer of 160 x 160 with a green cell;
// a circle of diameter 60 is cut at the centre and a hexagon of 60 at (-50, -50) (canvas units,
// y up; pixel rows go down from the top of the 200 x 200 picture).
TEST(Cut, TheSoftwareRendererShowsWhatLiesUnderTheHoles) {
  PixelCanvas pixels(200, 200);
  Node* bg = pixels.canvas()->AddChild("bg");
  bg->Stretch();
  bg->AddComponent<Image>()->SetColor(Color::Rgba8(0, 0, 255));
  Node* layer = pixels.canvas()->AddChild("layer");
  layer->SetSizeDelta({160, 160});
  layer->AddComponent<Image>()->SetColor(Color::Rgba8(255, 0, 0));
  Hole(layer, "Material/CutCircle", {}, {60, 60});
  Hole(layer, "Material/CutHexagon", {-50, -50}, {60, 60});
  Node* cell = layer->AddChild("cell");
  cell->SetSizeDelta({40, 40});
  cell->SetAnchoredPosition({30, 0});
  cell->AddComponent<Image>()->SetColor(Color::Rgba8(0, 255, 0));
  pixels.Draw();

  using Rgba = std::array<int, 4>;
  const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
  struct Probe {
    const char* where;
    int x, y;
    Rgba color;
  };
  const Probe probes[] = {
      {"circle centre", 100, 100, blue},
      {"inside the circle, under the cell", 120, 100, blue},
      {"the cell beyond the circle", 135, 100, green},
      {"the layer beside the circle", 100, 65, red},
      {"the circle's bounding corner", 77, 77, red},
      {"hexagon centre", 50, 150, blue},
      {"just inside the hexagon's top corner", 50, 123, blue},
      // The hexagon's side corners cut less than a circle would: its slanted edges pass them.
      {"outside the hexagon's upper slant", 35, 127, red},
      {"outside the layer", 5, 5, blue},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(pixels.At(p.x, p.y), p.color) << p.where;
  }
}

// Two layers, each cut at the same point, the upper one wider: the lower layer shows as a ring.
TEST(Cut, StackedLayersShowRingsOfTheLayersBelow) {
  PixelCanvas pixels(200, 200);
  Node* bg = pixels.canvas()->AddChild("bg");
  bg->Stretch();
  bg->AddComponent<Image>()->SetColor(Color::Rgba8(0, 0, 255));
  const int widths[] = {40, 80};
  const Color colors[] = {Color::Rgba8(255, 0, 0), Color::Rgba8(255, 255, 0)};
  for (int i = 0; i < 2; ++i) {
    Node* layer = pixels.canvas()->AddChild("layer" + std::to_string(i));
    layer->Stretch();
    layer->AddComponent<Image>()->SetColor(colors[i]);
    Hole(layer, "Material/CutCircle", {}, {static_cast<float>(widths[i]), 40.0f * (i + 1)});
  }
  pixels.Draw();
  EXPECT_EQ(pixels.At(100, 100), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(pixels.At(130, 100), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixels.At(150, 100), (std::array<int, 4>{255, 255, 0, 255}));
}

}  // namespace
}  // namespace platform
