#pragma once

#include <utility>
#include <vector>

#include "platform/screen/draw_target.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

namespace platform {

// Draws canvas-space triangles with an SDL renderer, mapping the canvas (centred, y up) onto
// the whole output. Rectangles skip the triangles where the picture stays the same: an opaque
// plain one is filled without blending, an untinted sprite is copied, a turned one is copied
// turned; others are triangles.
// Layers are target textures of the output's size, made on first use and kept until the target
// goes (one a nesting depth); a renderer without target textures has no layers. A layer is laid
// over the output premultiplied where the renderer blends so; elsewhere (the software renderer)
// by its alpha, which darkens its partly transparent pixels a little.
class SdlDrawTarget : public DrawTarget {
 public:
  SdlDrawTarget(SDL_Renderer* renderer, Vec2 canvasSize, Vec2 pixelSize);
  ~SdlDrawTarget() override;
  SdlDrawTarget(const SdlDrawTarget&) = delete;
  SdlDrawTarget& operator=(const SdlDrawTarget&) = delete;
  void DrawTriangles(Sprite* sprite, bool gray, const DrawVertex* vertices, int count) override;
  void DrawRect(Sprite* sprite, bool gray, const Rect& canvasRect, const Rect& uv,
                Color color) override;
  void PushClip(const Rect& canvasRect) override;
  void PopClip() override;
  bool BeginLayer() override;
  void Cut(const DrawVertex* vertices, int count) override;
  void EndLayer() override;

  // Clears the output to `background` before the first drawing, except the rows that the
  // opaque fills across the whole output drawn before anything else paint (a full-screen
  // background, or the bands of a gradient); Finish clears when nothing was drawn.
  void ClearFirst(Color background);
  void Finish();

 private:
  // While the clear is pending, fills an opaque rectangle across the whole output and notes
  // its rows; false (nothing drawn) for any other.
  bool FillBeforeTheClear(const SDL_FRect& out, SDL_Color color);
  void ClearIfPending();
  struct PixelRect {
    int x, y, w, h;
  };
  void ApplyClip();
  Vec2 ToPixels(Vec2 canvas) const;
  // An untinted copy; the rows of the picture without clear pixels skip blending where the copy
  // is pixel for pixel.
  void CopyBlendingOnlyClearRows(Sprite* sprite, SDL_Texture* texture, const SDL_Rect& source,
                                 const SDL_FRect& out);
  static constexpr int kShortestSolidBand = 32;
  // Draws the triangles of a turned, unmirrored whole rectangle as one turned copy; false when
  // they are not one.
  bool CopyRotated(Sprite* sprite, SDL_Texture* texture, const DrawVertex* vertices, int count);
  void Geometry(SDL_Texture* texture, const DrawVertex* vertices, int count, bool blend);
  SDL_Renderer* renderer_;
  bool software_ = false;
  Vec2 canvas_;
  Vec2 pixels_;
  std::vector<PixelRect> clips_;
  bool clearPending_ = false;
  Color background_;
  std::vector<std::pair<int, int>> paintedRows_;  // [first, end) of each fill before the clear
  std::vector<SDL_Texture*> layers_;              // by depth, kept for reuse
  std::vector<SDL_Texture*> targets_;  // what each open layer draws over (null: the output)
};

}  // namespace platform
