#include "platform/screen/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/screen/node.h"

namespace platform {

void Image::SetNativeSize() {
  if (sprite_) {
    node()->SetSize({static_cast<float>(sprite_->width()), static_cast<float>(sprite_->height())});
  }
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(DrawTarget& target, const Affine2& world) {
  const Rect r = node()->rect();
  if (r.width <= 0 || r.height <= 0 || drawColor().a <= 0) {
    return;
  }
  const Color c = drawColor();
  const bool gray = material() && material()->gray;
  // Local point to vertex: u runs left to right, v top to bottom.
  auto vertex = [&](Vec2 local) {
    const float u = (local.x - r.x) / r.width;
    const float v = 1 - (local.y - r.y) / r.height;
    return DrawVertex{world.Apply(local), {u, v}, c};
  };
  if (fill_ == Fill::Simple || fillAmount_ >= 1) {
    const Vec2 bl{r.x, r.y}, br{r.xMax(), r.y}, tl{r.x, r.yMax()}, tr{r.xMax(), r.yMax()};
    const DrawVertex v[6] = {vertex(tl), vertex(tr), vertex(br),
                             vertex(tl), vertex(br), vertex(bl)};
    target.DrawTriangles(sprite_.get(), gray, v, 6);
    return;
  }
  if (fillAmount_ <= 0) {
    return;
  }
  // A fan from the centre along the rectangle's edge, clockwise from straight up.
  const Vec2 centre = r.center();
  const float hw = r.width / 2, hh = r.height / 2;
  auto edgePoint = [&](float angle) {
    const float dx = std::sin(angle), dy = std::cos(angle);
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return Vec2{centre.x + dx * t, centre.y + dy * t};
  };
  constexpr float kTwoPi = 6.2831853f;
  const float end = fillAmount_ * kTwoPi;
  std::vector<float> angles;
  for (float a = 0; a < end; a += kTwoPi / 72) {
    angles.push_back(a);
  }
  const float corner = std::atan2(hw, hh);
  for (float a : {corner, kTwoPi / 2 - corner, kTwoPi / 2 + corner, kTwoPi - corner}) {
    if (a < end) {
      angles.push_back(a);
    }
  }
  angles.push_back(end);
  std::sort(angles.begin(), angles.end());
  std::vector<DrawVertex> v;
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    v.push_back(vertex(centre));
    v.push_back(vertex(edgePoint(angles[i])));
    v.push_back(vertex(edgePoint(angles[i + 1])));
  }
  target.DrawTriangles(sprite_.get(), gray, v.data(), static_cast<int>(v.size()));
}

}  // namespace platform
