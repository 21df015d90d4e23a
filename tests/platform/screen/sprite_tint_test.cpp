// One picture drawn tinted and then untinted in the same frame: the software renderer kept the
// first drawing's tint on the picture, so the untinted copy came out tinted too.
#include <gtest/gtest.h>

#include <array>

#include "platform/screen/image.h"
#include "tests/platform/screen/pixel_canvas.h"

namespace platform {
namespace {

TEST(SpriteTint, AnUntintedCopyAfterATintedDrawingOfThePictureIsNotTinted) {
  PixelCanvas pixels(200, 100);
  auto white = Sprite::Solid(10, 10, 0xFFFFFFFF);
  struct Box {
    const char* name;
    Vec2 at;
    Color color;
  };
  const Box boxes[] = {{"tinted", {-50, 0}, Color::Rgba8(100, 100, 100)},
                       {"plain", {50, 0}, Color{}},
                       {"tinted again", {0, 0}, Color::Rgba8(200, 50, 50)}};
  for (const Box& b : boxes) {
    Node* n = pixels.canvas()->AddChild(b.name);
    n->SetSizeDelta({b.at.x == 0 ? 20.0f : 100.0f, 100});
    n->SetAnchoredPosition(b.at);
    auto* image = n->AddComponent<Image>();
    image->SetSprite(white);
    image->SetColor(b.color);
  }
  pixels.Draw();
  EXPECT_EQ(pixels.At(30, 50), (std::array<int, 4>{100, 100, 100, 255}));
  EXPECT_EQ(pixels.At(170, 50), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(pixels.At(100, 50), (std::array<int, 4>{200, 50, 50, 255}));
}

}  // namespace
}  // namespace platform
