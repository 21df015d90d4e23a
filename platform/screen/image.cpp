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

void Image::SetBorders(Borders borders) {
  borders_ = {std::max(0, borders.left), std::max(0, borders.bottom), std::max(0, borders.right),
              std::max(0, borders.top)};
}

namespace {

// The 3 x 3 grid of a sliced sprite over a rectangle: the cells' edges in local units (x left to
// right, y bottom to top) and in texture space (u left to right, v top to bottom).
struct Slices {
  float x[4], y[4], u[4], v[4];
};

Slices Slice(const Rect& r, const Sprite& sprite, const Image::Borders& b) {
  const float w = static_cast<float>(sprite.width()), h = static_cast<float>(sprite.height());
  // Borders that overlap inside the sprite are cut back to meet.
  auto fit = [](float first, float second, float size) {
    const float sum = first + second;
    return sum > size && sum > 0 ? size / sum : 1.0f;
  };
  const float sx = fit(static_cast<float>(b.left), static_cast<float>(b.right), w);
  const float sy = fit(static_cast<float>(b.bottom), static_cast<float>(b.top), h);
  const float left = static_cast<float>(b.left) * sx, right = static_cast<float>(b.right) * sx;
  const float bottom = static_cast<float>(b.bottom) * sy, top = static_cast<float>(b.top) * sy;
  // Corners keep their pixel size unless the rectangle is too small for two of them.
  const float kx = fit(left, right, r.width), ky = fit(bottom, top, r.height);
  Slices s;
  s.x[0] = r.x;
  s.x[1] = r.x + left * kx;
  s.x[2] = r.xMax() - right * kx;
  s.x[3] = r.xMax();
  s.y[0] = r.y;
  s.y[1] = r.y + bottom * ky;
  s.y[2] = r.yMax() - top * ky;
  s.y[3] = r.yMax();
  s.u[0] = 0;
  s.u[1] = left / w;
  s.u[2] = 1 - right / w;
  s.u[3] = 1;
  s.v[0] = 1;  // at y[0], the bottom
  s.v[1] = 1 - bottom / h;
  s.v[2] = top / h;
  s.v[3] = 0;
  return s;
}

}  // namespace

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
  // Unrotated rectangles go to the target as rectangles, which it may fill or copy directly.
  const bool rectangles = KeepsRectangles(world);
  if (sliced() && sprite_ && (fill_ == Fill::Simple || fillAmount_ >= 1)) {
    const Slices s = Slice(r, *sprite_, borders_);
    std::vector<DrawVertex> v;
    v.reserve(54);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (s.x[col + 1] <= s.x[col] || s.y[row + 1] <= s.y[row]) {
          continue;
        }
        if (rectangles) {
          const Rect cell{s.x[col], s.y[row], s.x[col + 1] - s.x[col], s.y[row + 1] - s.y[row]};
          const Rect uv{s.u[col], s.v[row + 1], s.u[col + 1] - s.u[col], s.v[row] - s.v[row + 1]};
          target.DrawRect(sprite_.get(), gray, MapRectangle(world, cell), uv, c);
          continue;
        }
        auto at = [&](int i, int j) {
          return DrawVertex{world.Apply({s.x[i], s.y[j]}), {s.u[i], s.v[j]}, c};
        };
        const DrawVertex tl = at(col, row + 1), tr = at(col + 1, row + 1);
        const DrawVertex br = at(col + 1, row), bl = at(col, row);
        v.insert(v.end(), {tl, tr, br, tl, br, bl});
      }
    }
    if (!v.empty()) {
      target.DrawTriangles(sprite_.get(), gray, v.data(), static_cast<int>(v.size()));
    }
    return;
  }
  if (fill_ == Fill::Simple || fillAmount_ >= 1) {
    if (rectangles) {
      target.DrawRect(sprite_.get(), gray, MapRectangle(world, r), {0, 0, 1, 1}, c);
      return;
    }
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
