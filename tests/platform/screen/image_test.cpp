#include "platform/screen/image.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/resource_cache.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

class Capture : public DrawTarget {
 public:
  void DrawTriangles(Sprite* s, bool g, const DrawVertex* v, int count) override {
    sprite = s;
    gray = g;
    vertices.assign(v, v + count);
  }
  void PushClip(const Rect&) override {}
  void PopClip() override {}
  Sprite* sprite = nullptr;
  bool gray = false;
  std::vector<DrawVertex> vertices;
};

TEST(ImageDraw, QuadCoversTheRectWithTintAndUvs) {
  UiTree tree({750, 1334});
  Node* n = tree.canvas()->AddChild("img");
  n->SetSizeDelta({200, 100});
  n->SetAnchoredPosition({50, 0});
  auto* image = n->AddComponent<Image>();
  auto sprite = Sprite::Solid(8, 8, 0xff0000ff);
  image->SetSprite(sprite);
  image->SetColor({1, 1, 1, 0.5f});
  image->SetMaterial(ResourceCache::Load("Material/Gray").value()->material());
  Capture c;
  tree.Draw(c);
  ASSERT_EQ(c.vertices.size(), 6u);
  EXPECT_EQ(c.sprite, sprite.get());
  EXPECT_TRUE(c.gray);
  EXPECT_EQ(c.vertices[0].position, (Vec2{-50, 50}));  // top left
  EXPECT_EQ(c.vertices[0].uv, (Vec2{0, 0}));
  EXPECT_EQ(c.vertices[2].position, (Vec2{150, -50}));  // bottom right
  EXPECT_EQ(c.vertices[2].uv, (Vec2{1, 1}));
  EXPECT_FLOAT_EQ(c.vertices[0].color.a, 0.5f);
  image->SetSprite(nullptr);
  image->SetNativeSize();  // nothing to size by
  EXPECT_EQ(n->size(), (Vec2{200, 100}));
}

TEST(ImageDraw, RadialFillShowsAClockwiseSectorFromTheTop) {
  UiTree tree({750, 1334});
  Node* n = tree.canvas()->AddChild("ring");
  n->SetSizeDelta({100, 100});
  auto* image = n->AddComponent<Image>();
  image->SetFill(Image::Fill::Radial360);
  image->SetFillAmount(0.25f);
  Capture c;
  tree.Draw(c);
  ASSERT_FALSE(c.vertices.empty());
  for (const DrawVertex& v : c.vertices) {  // only the upper-right quarter
    EXPECT_GE(v.position.x, -1e-3);
    EXPECT_GE(v.position.y, -1e-3);
  }
  image->SetFillAmount(1.7f);  // clamped: the whole rectangle
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  c.vertices.clear();
  tree.Draw(c);
  EXPECT_EQ(c.vertices.size(), 6u);
  image->SetFillAmount(0);
  c.vertices.clear();
  tree.Draw(c);
  EXPECT_TRUE(c.vertices.empty());
}

}  // namespace
}  // namespace platform
