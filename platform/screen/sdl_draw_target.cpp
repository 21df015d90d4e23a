#include "platform/screen/sdl_draw_target.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/screen/sprite.h"

namespace platform {
namespace {

Uint8 Byte(float c) {
  return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f);
}

}  // namespace

SdlDrawTarget::SdlDrawTarget(SDL_Renderer* renderer, Vec2 canvasSize, Vec2 pixelSize)
    : renderer_(renderer), canvas_(canvasSize), pixels_(pixelSize) {}

SdlDrawTarget::~SdlDrawTarget() {
  for (SDL_Texture* layer : layers_) {
    SDL_DestroyTexture(layer);
  }
}

void SdlDrawTarget::DrawTriangles(Sprite* sprite, bool gray, const DrawVertex* vertices,
                                  int count) {
  if (count < 3 || canvas_.x <= 0 || canvas_.y <= 0) {
    return;
  }
  SDL_Texture* texture = sprite != nullptr ? sprite->Texture(renderer_, gray) : nullptr;
  if (sprite != nullptr && texture == nullptr) {
    return;
  }
  ClearIfPending(false);
  Geometry(texture, vertices, count, true);
}

void SdlDrawTarget::Geometry(SDL_Texture* texture, const DrawVertex* vertices, int count,
                             bool blend) {
  const float sx = pixels_.x / canvas_.x;
  const float sy = pixels_.y / canvas_.y;
  std::vector<SDL_Vertex> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const DrawVertex& v = vertices[i];
    SDL_Vertex& o = out[static_cast<size_t>(i)];
    o.position.x = (v.position.x + canvas_.x / 2) * sx;
    o.position.y = (canvas_.y / 2 - v.position.y) * sy;
    o.color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
    o.tex_coord.x = v.uv.x;
    o.tex_coord.y = v.uv.y;
  }
  SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(renderer_, texture, out.data(), count, nullptr, 0);
}

bool SdlDrawTarget::BeginLayer() {
  if (canvas_.x <= 0 || canvas_.y <= 0 || SDL_RenderTargetSupported(renderer_) == SDL_FALSE) {
    return false;
  }
  ClearIfPending(false);  // the output's background goes under every layer
  const size_t depth = targets_.size();
  if (layers_.size() <= depth) {
    SDL_Texture* layer =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          static_cast<int>(pixels_.x), static_cast<int>(pixels_.y));
    if (layer == nullptr) {
      return false;
    }
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_SetTextureBlendMode(layer, premultiplied) != 0) {
      SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
    }
    layers_.push_back(layer);
  }
  SDL_Texture* under = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, layers_[depth]) != 0) {
    return false;
  }
  targets_.push_back(under);
  // A target switch resets the clip; the layer starts clear, under the same clip as before.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  ApplyClip();
  return true;
}

void SdlDrawTarget::Cut(const DrawVertex* vertices, int count) {
  if (targets_.empty() || count < 3) {
    return;
  }
  // Writing transparent black without blending clears what the layer holds there.
  std::vector<DrawVertex> clear(vertices, vertices + count);
  for (DrawVertex& v : clear) {
    v.color = {0, 0, 0, 0};
  }
  Geometry(nullptr, clear.data(), count, false);
}

void SdlDrawTarget::EndLayer() {
  if (targets_.empty()) {
    return;
  }
  SDL_Texture* layer = layers_[targets_.size() - 1];
  SDL_SetRenderTarget(renderer_, targets_.back());
  targets_.pop_back();
  ApplyClip();
  SDL_RenderCopy(renderer_, layer, nullptr, nullptr);
}

void SdlDrawTarget::DrawRect(Sprite* sprite, bool gray, const Rect& r, const Rect& uv,
                             Color color) {
  if (canvas_.x <= 0 || canvas_.y <= 0 || r.width <= 0 || r.height <= 0) {
    return;
  }
  const SDL_Color c{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  if (sprite != nullptr && !white) {
    DrawTarget::DrawRect(sprite, gray, r, uv, color);  // tinted: the triangles modulate it
    return;
  }
  const float sx = pixels_.x / canvas_.x;
  const float sy = pixels_.y / canvas_.y;
  const SDL_FRect out{(r.x + canvas_.x / 2) * sx, (canvas_.y / 2 - r.yMax()) * sy, r.width * sx,
                      r.height * sy};
  if (sprite == nullptr) {
    ClearIfPending(c.a == 255 && clips_.empty() && out.x <= 0 && out.y <= 0 &&
                   out.x + out.w >= pixels_.x && out.y + out.h >= pixels_.y);
    // Blending an opaque colour changes nothing: filling without it is much cheaper.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &out);
    return;
  }
  SDL_Texture* texture = sprite->Texture(renderer_, gray);
  if (texture == nullptr) {
    return;
  }
  const float w = static_cast<float>(sprite->width()), h = static_cast<float>(sprite->height());
  const SDL_Rect source{static_cast<int>(std::lround(uv.x * w)),
                        static_cast<int>(std::lround(uv.y * h)),
                        static_cast<int>(std::lround(uv.xMax() * w) - std::lround(uv.x * w)),
                        static_cast<int>(std::lround(uv.yMax() * h) - std::lround(uv.y * h))};
  if (source.w <= 0 || source.h <= 0) {
    return;
  }
  ClearIfPending(false);
  // The software renderer leaves a tinted triangle's colour on the texture: a copy that must
  // not be tinted says so.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderCopyF(renderer_, texture, &source, &out);
}

void SdlDrawTarget::ClearFirst(Color background) {
  clearPending_ = true;
  background_ = background;
}

void SdlDrawTarget::Finish() {
  ClearIfPending(false);
}

void SdlDrawTarget::ClearIfPending(bool coversOutput) {
  if (!clearPending_) {
    return;
  }
  clearPending_ = false;
  if (coversOutput) {
    return;  // the drawing that comes paints every pixel anyway
  }
  SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b),
                         Byte(background_.a));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer_);  // the whole output, whatever the clip
}

void SdlDrawTarget::PushClip(const Rect& r) {
  const float sx = pixels_.x / canvas_.x;
  const float sy = pixels_.y / canvas_.y;
  int x0 = static_cast<int>(std::floor((r.x + canvas_.x / 2) * sx));
  int x1 = static_cast<int>(std::ceil((r.xMax() + canvas_.x / 2) * sx));
  int y0 = static_cast<int>(std::floor((canvas_.y / 2 - r.yMax()) * sy));
  int y1 = static_cast<int>(std::ceil((canvas_.y / 2 - r.y) * sy));
  if (!clips_.empty()) {
    const PixelRect& p = clips_.back();
    x0 = std::max(x0, p.x);
    y0 = std::max(y0, p.y);
    x1 = std::min(x1, p.x + p.w);
    y1 = std::min(y1, p.y + p.h);
  }
  clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  ApplyClip();
}

void SdlDrawTarget::PopClip() {
  if (!clips_.empty()) {
    clips_.pop_back();
  }
  ApplyClip();
}

void SdlDrawTarget::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const PixelRect& p = clips_.back();
  // An empty clip would turn clipping off in SDL; a 0-sized one outside the output keeps it.
  const SDL_Rect r = p.w > 0 && p.h > 0 ? SDL_Rect{p.x, p.y, p.w, p.h} : SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace platform
