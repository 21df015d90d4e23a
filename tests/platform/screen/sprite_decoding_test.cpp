// A loaded picture keeps only its file's bytes: its pixels come back whenever a texture is made,
// for its grey form, for a new renderer and for a caller that reads them.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>

#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/resources.h"
#include "tests/platform/screen/pixel_canvas.h"

namespace platform {
namespace {

std::array<int, 4> CentreOf(const std::shared_ptr<Sprite>& sprite, bool gray) {
  PixelCanvas pixels(sprite->width(), sprite->height());
  Node* n = pixels.canvas()->AddChild("picture");
  auto* image = n->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetNativeSize();
  if (gray) {
    image->SetMaterial(ResourceCache::Load("Material/Gray").value()->material());
  }
  pixels.Draw();
  return pixels.At(sprite->width() / 2, sprite->height() / 2);
}

TEST(SpriteDecoding, APictureDecodesAgainForEveryTextureItNeeds) {
  SDL_Surface* file = IMG_Load((Resources::Root() / "Prefabs/Sprite/fruit1.png").c_str());
  ASSERT_NE(file, nullptr);
  auto reference = Sprite::FromSurface(file);
  auto loaded = ResourceCache::Load("Prefabs/Sprite/fruit1").value()->sprite();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->width(), reference->width());
  EXPECT_EQ(loaded->height(), reference->height());

  const auto colour = CentreOf(reference, false);
  EXPECT_EQ(CentreOf(loaded, false), colour);
  const auto grey = CentreOf(loaded, true);  // after the pixels were dropped
  EXPECT_EQ(grey, CentreOf(reference, true));
  EXPECT_EQ(grey[0], grey[1]);
  EXPECT_EQ(CentreOf(loaded, false), colour) << "a new renderer, a new texture";

  SDL_Surface* pixels = loaded->surface();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->w, reference->width());
}

TEST(SpriteDecoding, BytesThatAreNoPictureGiveNoSprite) {
  EXPECT_EQ(Sprite::FromEncoded("not a picture"), nullptr);
  EXPECT_EQ(Sprite::FromEncoded(""), nullptr);
}

}  // namespace
}  // namespace platform
