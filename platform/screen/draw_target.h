#pragma once

#include "platform/screen/geometry.h"

namespace platform {

class Sprite;

// One vertex of a textured, tinted triangle in canvas coordinates.
struct DrawVertex {
  Vec2 position;
  Vec2 uv;  // 0..1 across the sprite, v = 0 at the top row
  Color color;
};

// Where a UI tree draws: the SDL renderer, or a recorder in tests. Coordinates are canvas units.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // Triangles (three vertices each) of one sprite, or untextured with a null sprite.
  virtual void DrawTriangles(Sprite* sprite, bool gray, const DrawVertex* vertices, int count) = 0;
  // Clipping to an axis-aligned canvas rectangle, nested (intersected) until the matching pop.
  virtual void PushClip(const Rect& canvasRect) = 0;
  virtual void PopClip() = 0;
};

}  // namespace platform
