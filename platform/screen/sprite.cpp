/*
 * Keeps pictures as RGBA pixels or as encoded file bytes, and turns them into SDL textures when a
 * draw asks for one. The three factories end in the private constructor, which scans the pixels
 * for opaque rows and enters the sprite in a shared list. Texture uploads through surface(), which
 * decodes stored bytes again if needed, and then drops pixels that the bytes can restore. The
 * shared list lets ReleaseAllTextures reach the sprites still alive, which must happen before
 * their renderer is destroyed.
 */
#include "platform/screen/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace platform {
namespace {

// Never destroyed: cached sprites may outlive every other static at exit.
std::vector<Sprite*>& LiveSprites() {
  static auto* live = new std::vector<Sprite*>();
  return *live;
}

SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* surface, bool opaque) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  return texture;
}

// The longest run of rows whose every pixel is opaque.
Sprite::Rows OpaqueRows(SDL_Surface* rgba) {
  // With rows opaque, clear, opaque, opaque, the run restarts as {2, 2} after row 1 and grows to
  // {2, 4}, which replaces {0, 1}. Of equal runs the first is kept.
  SDL_LockSurface(rgba);
  Sprite::Rows best, run;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    bool opaque = true;
    for (int x = 0; x < rgba->w && opaque; ++x) {
      opaque = row[x * 4 + 3] == 255;  // RGBA32 is byte order R, G, B, A
    }
    if (!opaque) {
      run = {y + 1, y + 1};
      continue;
    }
    run.end = y + 1;
    if (run.end - run.begin > best.end - best.begin) {
      best = run;
    }
  }
  SDL_UnlockSurface(rgba);
  return best;
}

SDL_Surface* ToRgba(SDL_Surface* surface) {
  if (surface == nullptr) {
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  // The input is freed even when the conversion fails, so callers must not touch it afterwards.
  SDL_FreeSurface(surface);
  return rgba;
}

SDL_Surface* DecodeRgba(const std::string& encoded) {
  // SDL reads the string's memory in place, so it has to outlive this call; the final 1 makes
  // SDL_image close the stream.
  return ToRgba(
      IMG_Load_RW(SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size())), 1));
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromSurface(SDL_Surface* surface) {
  SDL_Surface* rgba = ToRgba(surface);
  if (rgba == nullptr) {
    return nullptr;
  }
  return std::shared_ptr<Sprite>(new Sprite(rgba));
}

std::shared_ptr<Sprite> Sprite::FromEncoded(std::string encoded) {
  // DecodeRgba passes the size as an int, so a larger one is refused here.
  if (encoded.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    SDL_SetError("picture too large");
    return nullptr;
  }
  SDL_Surface* rgba = DecodeRgba(encoded);
  if (rgba == nullptr) {
    return nullptr;
  }
  std::shared_ptr<Sprite> sprite(new Sprite(rgba));
  sprite->encoded_ = std::move(encoded);
  sprite->DropDecoded();
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, unsigned rgba) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) {
    return nullptr;
  }
  // The colour is packed as 0xRRGGBBAA: 0xff8000ff gives red 255, green 128, blue 0, alpha 255.
  SDL_FillRect(s, nullptr,
               SDL_MapRGBA(s->format, (rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff,
                           rgba & 0xff));
  return std::shared_ptr<Sprite>(new Sprite(s));
}

// Needs a non-null RGBA32 surface and takes ownership of it. Size and opaque rows are stored now
// because the pixels may be dropped later.
Sprite::Sprite(SDL_Surface* surface)
    : surface_(surface), width_(surface->w), height_(surface->h), opaqueRows_(OpaqueRows(surface)) {
  LiveSprites().push_back(this);
}

Sprite::~Sprite() {
  ReleaseTextures();
  SDL_FreeSurface(surface_);
  auto& live = LiveSprites();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

SDL_Surface* Sprite::surface() {
  if (surface_ == nullptr && !encoded_.empty()) {
    surface_ = DecodeRgba(encoded_);
  }
  return surface_;
}

void Sprite::DropDecoded() {
  // Without encoded bytes the surface is the only copy of the picture, so it stays.
  if (!encoded_.empty()) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
}

void Sprite::ReleaseTextures() {
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
  }
  if (grayTexture_ != nullptr) {
    SDL_DestroyTexture(grayTexture_);
  }
  texture_ = grayTexture_ = nullptr;
  renderer_ = nullptr;
}

void Sprite::ReleaseAllTextures() {
  for (Sprite* s : LiveSprites()) {
    s->ReleaseTextures();
  }
}

SDL_Texture* Sprite::Texture(SDL_Renderer* renderer, bool gray) {
  // Textures belong to one renderer, so a change of renderer discards both forms.
  if (renderer != renderer_) {
    ReleaseTextures();
    renderer_ = renderer;
  }
  if (!gray) {
    if (texture_ == nullptr && surface() != nullptr) {
      texture_ = Upload(renderer, surface_, opaque());
      DropDecoded();  // the texture holds the pixels now
    }
    return texture_;
  }
  if (grayTexture_ == nullptr) {
    SDL_Surface* g = surface() != nullptr ? SDL_DuplicateSurface(surface_) : nullptr;
    // The grey copy has its own pixels, so the decoded original can go before the conversion.
    DropDecoded();
    if (g == nullptr) {
      return nullptr;
    }
    SDL_LockSurface(g);
    for (int y = 0; y < g->h; ++y) {
      auto* row = static_cast<Uint8*>(g->pixels) + y * g->pitch;
      for (int x = 0; x < g->w; ++x) {
        Uint8* p = row + x * 4;  // RGBA32 is byte order R, G, B, A
        // The weighted sum is truncated: pure red gives 76 (0.299 * 255 = 76.2). Alpha is left
        // alone, so opaque() holds for the grey form too.
        const auto l = static_cast<Uint8>(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
        p[0] = p[1] = p[2] = l;
      }
    }
    SDL_UnlockSurface(g);
    grayTexture_ = Upload(renderer, g, opaque());
    SDL_FreeSurface(g);
  }
  return grayTexture_;
}

}  // namespace platform
