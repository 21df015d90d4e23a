#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "platform/screen/sdl_draw_target.h"
#include "platform/screen/sprite.h"
#include "platform/screen/ui_tree.h"

namespace platform {

// A UI tree drawn by the SDL software renderer into a surface of its own, one pixel a UI unit,
// for checks pixel by pixel. Pixel (0, 0) is the top-left corner.
class PixelCanvas {
 public:
  explicit PixelCanvas(int width, int height)
      : tree_({static_cast<float>(width), static_cast<float>(height)}),
        surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)) {}
  ~PixelCanvas() {
    Sprite::ReleaseAllTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  Node* canvas() { return tree_.canvas(); }
  SDL_Renderer* renderer() { return renderer_; }
  Vec2 size() const { return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)}; }

  // Draws the tree through the given target (the usual one by default), clearing to black
  // first as the stage does.
  void Draw(SdlDrawTarget* target = nullptr) {
    SdlDrawTarget usual(renderer_, size(), size());
    SdlDrawTarget& used = target != nullptr ? *target : usual;
    used.ClearFirst({0, 0, 0, 1});
    tree_.Layout();
    tree_.Draw(used);
    used.Finish();
    SDL_RenderFlush(renderer_);
  }
  // Paints every pixel one colour, bypassing the renderer.
  void Paint(Uint8 r, Uint8 g, Uint8 b) {
    SDL_RenderFlush(renderer_);
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, r, g, b, 255));
  }
  std::array<int, 4> At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // How many pixels differ from the other canvas's, and by at most how much in one channel.
  std::pair<int, int> Compare(const PixelCanvas& other) const {
    int count = 0, most = 0;
    for (int y = 0; y < surface_->h; ++y) {
      for (int x = 0; x < surface_->w; ++x) {
        const auto a = At(x, y), b = other.At(x, y);
        int worst = 0;
        for (int k = 0; k < 4; ++k) {
          worst = std::max(worst, std::abs(a[k] - b[k]));
        }
        count += worst > 0 ? 1 : 0;
        most = std::max(most, worst);
      }
    }
    return {count, most};
  }

 private:
  UiTree tree_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

}  // namespace platform
