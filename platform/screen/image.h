#pragma once

#include <memory>

#include "platform/screen/graphic.h"
#include "platform/screen/sprite.h"

namespace platform {

// A sprite (or, without one, a plain rectangle of its colour) stretched over the node's
// rectangle and tinted by its colour. The radial fill shows a clockwise sector from the top.
class Image : public Graphic {
 public:
  enum class Fill { Simple, Radial360 };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  // Sizes the node to the sprite's pixel size.
  void SetNativeSize();
  Fill fill() const { return fill_; }
  void SetFill(Fill f) { fill_ = f; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void Draw(DrawTarget& target, const Affine2& world) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Fill fill_ = Fill::Simple;
  float fillAmount_ = 1;
};

}  // namespace platform
