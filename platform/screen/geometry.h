#pragma once

#include <cmath>

namespace platform {

// UI units: the root canvas is centred on (0, 0) with y pointing up, as the screens' layout
// numbers assume.
struct Vec2 {
  float x = 0;
  float y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

// Components from 0 to 1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(Color a, Color b) = default;
  static Color Rgba8(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

// An axis-aligned rectangle by its lower-left corner and size.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

// A 2-D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  friend Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  // The inverse; a degenerate map (a zero scale) gives false.
  bool Invert(Affine2* out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) {
      return false;
    }
    const float inv = 1 / det;
    out->a = d * inv;
    out->b = -b * inv;
    out->c = -c * inv;
    out->d = a * inv;
    out->tx = -(out->a * tx + out->c * ty);
    out->ty = -(out->b * tx + out->d * ty);
    return true;
  }
  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise degrees.
  static Affine2 Rotate(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

}  // namespace platform
