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
    : renderer_(renderer), canvas_(canvasSize), pixels_(pixelSize) {
  SDL_RendererInfo info;
  software_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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
  ClearIfPending();
  if (texture != nullptr && CopyRotated(sprite, texture, vertices, count)) {
    return;
  }
  if (texture != nullptr) {
    const bool faded = std::any_of(vertices, vertices + count,
                                   [](const DrawVertex& v) { return Byte(v.color.a) < 255; });
    SDL_SetTextureBlendMode(texture,
                            sprite->opaque() && !faded ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  Geometry(texture, vertices, count, true);
}

Vec2 SdlDrawTarget::ToPixels(Vec2 canvas) const {
  return {(canvas.x + canvas_.x / 2) * pixels_.x / canvas_.x,
          (canvas_.y / 2 - canvas.y) * pixels_.y / canvas_.y};
}

bool SdlDrawTarget::CopyRotated(Sprite* sprite, SDL_Texture* texture, const DrawVertex* v,
                                int count) {
  // Only the two triangles of a whole picture turned in the plane: top-left, top-right,
  // bottom-right and top-left, bottom-right, bottom-left, one colour, unmirrored.
  auto same = [](const DrawVertex& a, const DrawVertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x &&
           a.uv.y == b.uv.y;
  };
  if (count != 6 || !same(v[0], v[3]) || !same(v[2], v[4])) {
    return false;
  }
  const DrawVertex &tl = v[0], &tr = v[1], &br = v[2], &bl = v[5];
  for (int i = 1; i < count; ++i) {
    const Color& c = v[i].color;
    if (c.r != tl.color.r || c.g != tl.color.g || c.b != tl.color.b || c.a != tl.color.a) {
      return false;
    }
  }
  if (tl.uv.y != tr.uv.y || bl.uv.y != br.uv.y || tl.uv.x != bl.uv.x || tr.uv.x != br.uv.x ||
      tr.uv.x <= tl.uv.x || bl.uv.y <= tl.uv.y) {
    return false;
  }
  const Vec2 pTl = ToPixels(tl.position), pTr = ToPixels(tr.position);
  const Vec2 pBr = ToPixels(br.position), pBl = ToPixels(bl.position);
  const Vec2 across{pTr.x - pTl.x, pTr.y - pTl.y}, down{pBl.x - pTl.x, pBl.y - pTl.y};
  const float width = std::hypot(across.x, across.y), height = std::hypot(down.x, down.y);
  const float cross = across.x * down.y - across.y * down.x;
  const float dot = across.x * down.x + across.y * down.y;
  const bool parallelogram =
      std::abs(pBr.x - pBl.x - across.x) < 0.5f && std::abs(pBr.y - pBl.y - across.y) < 0.5f;
  // Unturned ones stay triangles: a tint modulates them as the direct copies' pictures expect.
  const bool turned = std::abs(across.y) > 1e-3f * width;
  if (width < 1 || height < 1 || cross <= 0 || std::abs(dot) > 1e-3f * width * height ||
      !parallelogram || !turned) {
    return false;
  }
  const float w = static_cast<float>(sprite->width()), h = static_cast<float>(sprite->height());
  const SDL_Rect source{static_cast<int>(std::lround(tl.uv.x * w)),
                        static_cast<int>(std::lround(tl.uv.y * h)),
                        static_cast<int>(std::lround(tr.uv.x * w) - std::lround(tl.uv.x * w)),
                        static_cast<int>(std::lround(bl.uv.y * h) - std::lround(tl.uv.y * h))};
  if (source.w <= 0 || source.h <= 0) {
    return false;
  }
  const SDL_FRect out{(pTl.x + pBr.x - width) / 2, (pTl.y + pBr.y - height) / 2, width, height};
  const double degrees = std::atan2(across.y, across.x) * 180 / 3.14159265358979323846;
  SDL_SetTextureColorMod(texture, Byte(tl.color.r), Byte(tl.color.g), Byte(tl.color.b));
  SDL_SetTextureAlphaMod(texture, Byte(tl.color.a));
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // the turned picture's corners are clear
  if (!software_) {
    SDL_RenderCopyExF(renderer_, texture, &source, &out, degrees, nullptr, SDL_FLIP_NONE);
    return true;
  }
  // The software renderer turns a nearest-sampled picture several times faster than it fills
  // triangles, which sample the nearest pixel too. It reads the mode when it draws: flush first.
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(texture, &scale);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_RenderCopyExF(renderer_, texture, &source, &out, degrees, nullptr, SDL_FLIP_NONE);
  SDL_RenderFlush(renderer_);
  SDL_SetTextureScaleMode(texture, scale);
  return true;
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
  ClearIfPending();  // the output's background goes under every layer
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
    if (c.a == 255 && FillBeforeTheClear(out, c)) {
      return;
    }
    ClearIfPending();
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
  ClearIfPending();
  // The software renderer leaves a tinted triangle's colour on the texture: a copy that must
  // not be tinted says so.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  CopyBlendingOnlyClearRows(sprite, texture, source, out);
}

void SdlDrawTarget::CopyBlendingOnlyClearRows(Sprite* sprite, SDL_Texture* texture,
                                              const SDL_Rect& source, const SDL_FRect& out) {
  const Sprite::Rows solid = sprite->opaqueRows();
  const int top = std::max(source.y, solid.begin);
  const int bottom = std::min(source.y + source.h, solid.end);
  // Only a copy pixel for pixel splits into bands without a seam; a short band is not worth it.
  auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
  const bool unscaled = std::abs(out.w - static_cast<float>(source.w)) < 1e-3f &&
                        std::abs(out.h - static_cast<float>(source.h)) < 1e-3f && whole(out.x) &&
                        whole(out.y);
  if (sprite->opaque() || !unscaled || bottom - top < kShortestSolidBand) {
    SDL_SetTextureBlendMode(texture, sprite->opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer_, texture, &source, &out);
    return;
  }
  auto band = [&](int from, int to, SDL_BlendMode mode) {
    if (to <= from) {
      return;
    }
    const SDL_Rect part{source.x, from, source.w, to - from};
    const SDL_FRect at{out.x, out.y + static_cast<float>(from - source.y), out.w,
                       static_cast<float>(to - from)};
    SDL_SetTextureBlendMode(texture, mode);
    SDL_RenderCopyF(renderer_, texture, &part, &at);
  };
  band(source.y, top, SDL_BLENDMODE_BLEND);
  band(top, bottom, SDL_BLENDMODE_NONE);
  band(bottom, source.y + source.h, SDL_BLENDMODE_BLEND);
}

void SdlDrawTarget::ClearFirst(Color background) {
  clearPending_ = true;
  background_ = background;
}

void SdlDrawTarget::Finish() {
  ClearIfPending();
}

bool SdlDrawTarget::FillBeforeTheClear(const SDL_FRect& out, SDL_Color color) {
  if (!clearPending_ || !clips_.empty()) {
    return false;
  }
  // The pixels the renderer fills for a fractional rectangle (corner and size cut towards
  // zero, as its triangles do), filled as whole pixels so that the rows are known exactly.
  const SDL_Rect filled{static_cast<int>(out.x), static_cast<int>(out.y),
                        std::max(static_cast<int>(out.w), 1), std::max(static_cast<int>(out.h), 1)};
  if (filled.x > 0 || filled.x + filled.w < static_cast<int>(std::lround(pixels_.x))) {
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer_, &filled);
  paintedRows_.push_back({filled.y, filled.y + filled.h});
  return true;
}

void SdlDrawTarget::ClearIfPending() {
  if (!clearPending_) {
    return;
  }
  clearPending_ = false;
  SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b),
                         Byte(background_.a));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (paintedRows_.empty()) {
    SDL_RenderClear(renderer_);  // the whole output, whatever the clip
    return;
  }
  // Only the rows that no fill across the output painted yet.
  std::sort(paintedRows_.begin(), paintedRows_.end());
  const int width = static_cast<int>(std::lround(pixels_.x));
  const int height = static_cast<int>(std::lround(pixels_.y));
  SDL_RenderSetClipRect(renderer_, nullptr);
  int row = 0;
  auto clearTo = [&](int end) {
    if (end > row) {
      const SDL_Rect gap{0, row, width, end - row};
      SDL_RenderFillRect(renderer_, &gap);
    }
  };
  for (const auto& [from, to] : paintedRows_) {
    clearTo(std::min(from, height));
    row = std::max(row, to);
  }
  clearTo(height);
  paintedRows_.clear();
  ApplyClip();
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
