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
  // An axis-aligned canvas rectangle in one colour, showing the part `uv` of the sprite (0..1,
  // v = 0 at the top row) or untextured with a null sprite. A target may draw it directly; this
  // one draws the two triangles top-left, top-right, bottom-right and top-left, bottom-right,
  // bottom-left.
  virtual void DrawRect(Sprite* sprite, bool gray, const Rect& canvasRect, const Rect& uv,
                        Color color);
  // Clipping to an axis-aligned canvas rectangle, nested (intersected) until the matching pop.
  virtual void PushClip(const Rect& canvasRect) = 0;
  virtual void PopClip() = 0;
  // A layer of its own: what is drawn until the matching EndLayer goes into a transparent layer
  // the size of the output, Cut makes its triangles transparent again there, and EndLayer lays
  // the layer over what was drawn before. Layers nest. A target without layers returns false:
  // it then draws straight through and the caller cuts nothing.
  virtual bool BeginLayer() { return false; }
  virtual void Cut(const DrawVertex* /*vertices*/, int /*count*/) {}
  virtual void EndLayer() {}
};

// Whether a local-to-canvas map keeps rectangles axis-aligned and unmirrored, and the canvas
// rectangle of a local one under such a map.
inline bool KeepsRectangles(const Affine2& m) {
  return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
}
inline Rect MapRectangle(const Affine2& m, const Rect& r) {
  return {m.a * r.x + m.tx, m.d * r.y + m.ty, m.a * r.width, m.d * r.height};
}

}  // namespace platform
