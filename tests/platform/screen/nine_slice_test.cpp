#include <SDL.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/screen/image.h"
#include "tests/platform/screen/pixel_canvas.h"

namespace platform {
namespace {

using Rgba = std::array<int, 4>;
const Rgba kTopLeft{255, 0, 0, 255}, kTopRight{255, 255, 0, 255};
const Rgba kBottomLeft{255, 0, 255, 255}, kBottomRight{0, 255, 255, 255};
const Rgba kEdge{0, 255, 0, 255}, kCentre{0, 0, 255, 255};

// A 30 x 30 picture cut at 10 pixels: four corners of their own colours, green edges, a blue
// centre.
std::shared_ptr<Sprite> Framed() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
  auto fill = [s](int x, int y, int w, int h, Rgba c) {
    const SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r,
                 SDL_MapRGBA(s->format, static_cast<Uint8>(c[0]), static_cast<Uint8>(c[1]),
                             static_cast<Uint8>(c[2]), static_cast<Uint8>(c[3])));
  };
  fill(0, 0, 30, 30, kEdge);
  fill(10, 10, 10, 10, kCentre);
  fill(0, 0, 10, 10, kTopLeft);
  fill(20, 0, 10, 10, kTopRight);
  fill(0, 20, 10, 10, kBottomLeft);
  fill(20, 20, 10, 10, kBottomRight);
  return Sprite::FromSurface(s);
}

Image* Sliced(Node* parent, Vec2 size) {
  Node* n = parent->AddChild("frame");
  n->SetSizeDelta(size);
  auto* image = n->AddComponent<Image>();
  image->SetSprite(Framed());
  image->SetBorders({10, 10, 10, 10});
  return image;
}

struct Probe {
  int x, y;  // pixels from the drawn rectangle's top-left corner
  Rgba colour;
};

void ExpectPixels(const PixelCanvas& canvas, Vec2 origin, const std::vector<Probe>& probes,
                  const std::string& what) {
  for (const Probe& p : probes) {
    EXPECT_EQ(canvas.At(static_cast<int>(origin.x) + p.x, static_cast<int>(origin.y) + p.y),
              p.colour)
        << what << " at " << p.x << ", " << p.y;
  }
}

TEST(NineSlice, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
  PixelCanvas canvas(400, 400);
  Sliced(canvas.canvas(), {200, 100});  // drawn at pixels (100, 150) to (300, 250)
  canvas.Draw();
  ExpectPixels(canvas, {100, 150},
               {{1, 1, kTopLeft},
                {8, 8, kTopLeft},
                {12, 2, kEdge},
                {100, 5, kEdge},
                {191, 8, kTopRight},
                {198, 1, kTopRight},
                {2, 50, kEdge},
                {197, 50, kEdge},
                {12, 12, kCentre},
                {100, 50, kCentre},
                {187, 87, kCentre},
                {1, 98, kBottomLeft},
                {8, 91, kBottomLeft},
                {100, 95, kEdge},
                {198, 98, kBottomRight},
                {191, 91, kBottomRight}},
               "200 x 100");
  EXPECT_EQ(canvas.At(99, 200), (Rgba{0, 0, 0, 255}));  // nothing beside it
  EXPECT_EQ(canvas.At(300, 200), (Rgba{0, 0, 0, 255}));
}

TEST(NineSlice, CornersShrinkWhenTheRectangleIsSmallerThanTwoBorders) {
  PixelCanvas canvas(100, 100);
  Sliced(canvas.canvas(), {12, 40});  // 6-pixel corners across, 10-pixel ones down
  canvas.Draw();
  ExpectPixels(canvas, {44, 30},
               {{1, 1, kTopLeft},
                {4, 8, kTopLeft},
                {7, 1, kTopRight},
                {10, 8, kTopRight},
                {2, 20, kEdge},
                {9, 20, kEdge},
                {1, 38, kBottomLeft},
                {10, 38, kBottomRight}},
               "12 x 40");
}

TEST(NineSlice, RotatedFramesAreSlicedTheSame) {
  PixelCanvas canvas(400, 400);
  Sliced(canvas.canvas(), {200, 100})->node()->SetRotation(180);
  canvas.Draw();
  ExpectPixels(canvas, {100, 150},
               {{2, 2, kBottomRight},
                {197, 2, kBottomLeft},
                {2, 97, kTopRight},
                {197, 97, kTopLeft},
                {100, 4, kEdge},
                {100, 50, kCentre}},
               "upside down");
}

TEST(NineSlice, BordersAreClampedAndZeroBordersStretchThePicture) {
  Image image;
  image.SetBorders({-3, 4, 5, 6});
  EXPECT_EQ(image.borders(), (Image::Borders{0, 4, 5, 6}));
  EXPECT_TRUE(image.sliced());
  image.SetBorders({});
  EXPECT_FALSE(image.sliced());

  PixelCanvas canvas(400, 400);
  Image* plain = Sliced(canvas.canvas(), {300, 300});
  plain->SetBorders({});
  canvas.Draw();
  EXPECT_EQ(canvas.At(200, 200), kCentre);
  EXPECT_EQ(canvas.At(60, 60), kTopLeft);  // a tenth of the picture is 30 pixels now

  // Borders wider than the picture meet in the middle: no centre, no edges, no crash.
  plain->SetBorders({40, 40, 40, 40});
  canvas.Draw();
  EXPECT_EQ(canvas.At(51, 51), kTopLeft);
  EXPECT_EQ(canvas.At(348, 348), kBottomRight);
}

}  // namespace
}  // namespace platform
