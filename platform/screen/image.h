#pragma once

#include <memory>

#include "platform/screen/graphic.h"
#include "platform/screen/sprite.h"

namespace platform {

// A sprite (or, without one, a plain rectangle of its colour) stretched over the node's
// rectangle and tinted by its colour. The radial fill shows a clockwise sector from the top.
// With nine-slice borders the sprite is cut into a 3 x 3 grid: the corners keep their size (a
// sprite pixel to a UI unit), the edges stretch along their length, the centre both ways; when
// the rectangle is smaller than two borders, those corners shrink in proportion. Frames, buttons
// and dialogs are drawn so at any size from one small picture.
class Image : public Graphic {
 public:
  enum class Fill { Simple, Radial360 };
  // In the sprite's pixels; all zero draws the plain stretch.
  struct Borders {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    friend bool operator==(const Borders&, const Borders&) = default;
  };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  // Sizes the node to the sprite's pixel size.
  void SetNativeSize();
  Fill fill() const { return fill_; }
  void SetFill(Fill f) { fill_ = f; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  const Borders& borders() const { return borders_; }
  // Negative borders count as zero. The radial fill ignores them.
  void SetBorders(Borders borders);
  bool sliced() const { return borders_ != Borders{}; }

  void Draw(DrawTarget& target, const Affine2& world) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Fill fill_ = Fill::Simple;
  float fillAmount_ = 1;
  Borders borders_;
};

}  // namespace platform
