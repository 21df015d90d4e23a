#pragma once

#include <vector>

#include "platform/screen/draw_target.h"

struct SDL_Renderer;

namespace platform {

// Draws canvas-space triangles with an SDL renderer, mapping the canvas (centred, y up) onto
// the whole output.
class SdlDrawTarget : public DrawTarget {
 public:
  SdlDrawTarget(SDL_Renderer* renderer, Vec2 canvasSize, Vec2 pixelSize);
  void DrawTriangles(Sprite* sprite, bool gray, const DrawVertex* vertices, int count) override;
  void PushClip(const Rect& canvasRect) override;
  void PopClip() override;

 private:
  struct PixelRect {
    int x, y, w, h;
  };
  void ApplyClip();
  SDL_Renderer* renderer_;
  Vec2 canvas_;
  Vec2 pixels_;
  std::vector<PixelRect> clips_;
};

}  // namespace platform
