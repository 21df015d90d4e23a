#pragma once

#include <memory>
#include <string>

#include "platform/screen/component.h"
#include "platform/screen/draw_target.h"

namespace platform {

// A look applied to a graphic by resource ("Material/Gray"): the grey one draws the picture in
// grey; a cutting one ("Material/CutCircle", "Material/CutHexagon") paints nothing and instead
// cuts a regular polygon of cutCorners corners, inscribed in the ellipse of the graphic's
// rectangle with a corner straight up, out of everything its parent node draws (the parent's
// own graphics and all the parent's children, wherever they lie in the child order). Cuts do
// not change hit tests. The others draw the picture unchanged.
struct Material {
  std::string name;
  bool gray = false;
  int cutCorners = 0;  // above 2: a cutting material
  bool cuts() const { return cutCorners > 2; }
};

// A component that draws into its node's rectangle and, with raycastTarget, catches pointers.
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  virtual void SetColor(Color c) { color_ = c; }
  void SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    SetColor(c);
  }
  // A second colour multiplied in when drawing, set by controls (a pressed button) so that the
  // graphic's own colour stays the owner's.
  void SetTint(Color tint) { tint_ = tint; }
  Color drawColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
  }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

  // Draws the node's rectangle; world maps local (pivot-relative) units to the canvas.
  virtual void Draw(DrawTarget& target, const Affine2& world) = 0;

 private:
  Color color_{};
  Color tint_{};
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
};

// Clips the node's descendants (drawing and hits) to the node's rectangle.
class Mask : public Component {};

}  // namespace platform
