#include "platform/screen/sdl_draw_target.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/screen/sprite.h"

namespace platform {

SdlDrawTarget::SdlDrawTarget(SDL_Renderer* renderer, Vec2 canvasSize, Vec2 pixelSize)
    : renderer_(renderer), canvas_(canvasSize), pixels_(pixelSize) {}

void SdlDrawTarget::DrawTriangles(Sprite* sprite, bool gray, const DrawVertex* vertices,
                                  int count) {
  if (count < 3 || canvas_.x <= 0 || canvas_.y <= 0) {
    return;
  }
  SDL_Texture* texture = sprite != nullptr ? sprite->Texture(renderer_, gray) : nullptr;
  if (sprite != nullptr && texture == nullptr) {
    return;
  }
  const float sx = pixels_.x / canvas_.x;
  const float sy = pixels_.y / canvas_.y;
  std::vector<SDL_Vertex> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const DrawVertex& v = vertices[i];
    SDL_Vertex& o = out[static_cast<size_t>(i)];
    o.position.x = (v.position.x + canvas_.x / 2) * sx;
    o.position.y = (canvas_.y / 2 - v.position.y) * sy;
    auto byte = [](float c) { return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f); };
    o.color = {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)};
    o.tex_coord.x = v.uv.x;
    o.tex_coord.y = v.uv.y;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, texture, out.data(), count, nullptr, 0);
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
