/*
 * Paints shapes one over another into a buffer of float pixels and writes the result as an 8-bit
 * PNG. Each shape comes down to an inside test and a colour function handed to Fill, which
 * measures how much of a pixel is covered and lets Blend composite it. Painting is immediate, so
 * the order of calls is the stacking order.
 */
#include "tools/art_generator/raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace art {

// t is not clamped: 0 gives a, 1 gives b, and values beyond extrapolate. Alpha is mixed too, which
// is why Darker and Lighter pass the colour's own alpha along.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Darker(Rgba c, float t) {
  return Mix(c, {0, 0, 0, c.a}, t);
}

Rgba Lighter(Rgba c, float t) {
  return Mix(c, {1, 1, 1, c.a}, t);
}

void SavePicture(const Canvas& c, const std::filesystem::path& file, int* failures) {
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  if (!c.SavePng(file.string(), &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    ++*failures;
  }
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), {0, 0, 0, 0}) {}

// Source-over with straight alpha: dividing by the resulting alpha keeps edges from darkening.
// White at coverage 0.5 over a clear pixel stays white with alpha 0.5. x and y must lie inside the
// picture.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  Rgba& d = pixels_[static_cast<size_t>(y * width_ + x)];
  const float sa = c.a * coverage;
  const float oa = sa + d.a * (1 - sa);
  if (oa <= 0) {
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  // Written last, because the three channels above still need the old alpha.
  d.a = oa;
}

// Visits every pixel whatever the shape's size, so shapes may overhang the canvas, and many parts
// are cheaper in one call. The colour is asked once, at the pixel's centre, which on an edge can
// lie outside the shape.
void Canvas::Fill(const std::function<bool(float, float)>& inside,
                  const std::function<Rgba(float, float)>& color) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                         static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4)
                      ? 1
                      : 0;
        }
      }
      if (hits > 0) {
        Blend(x, y, color(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
              static_cast<float>(hits) / 16);
      }
    }
  }
}

void Canvas::Circle(float cx, float cy, float r, Rgba c) {
  Ellipse(cx, cy, r, r, c);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  Fill(
      [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
      },
      [=](float, float) { return c; });
}

void Canvas::RoundRect(float x0, float y0, float w, float h, float radius, Rgba c) {
  Fill(
      [=](float x, float y) {
        if (x < x0 || y < y0 || x > x0 + w || y > y0 + h) {
          return false;
        }
        // Nearest point of the rectangle inset by the radius; only corners can be farther away
        // than the radius. With a radius of 10 at the origin, (2, 2) clamps to (10, 10), and 128 >
        // 100 leaves it out. The radius may be at most half the shorter side, or the clamp's
        // bounds cross.
        const float cx = std::clamp(x, x0 + radius, x0 + w - radius);
        const float cy = std::clamp(y, y0 + radius, y0 + h - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
      },
      [=](float, float) { return c; });
}

void Canvas::Polygon(const std::vector<std::pair<float, float>>& points, Rgba c) {
  Fill(
      [&points](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const auto [xi, yi] = points[i];
          const auto [xj, yj] = points[j];
          // Even-odd rule: each edge crossed to the right of the point flips the state. The first
          // test also skips horizontal edges, so the division is never by zero.
          if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            in = !in;
          }
        }
        return in;
      },
      [=](float, float) { return c; });
}

void Canvas::ShadedCircle(float cx, float cy, float r, Rgba c) {
  const Rgba light = Mix(c, {1, 1, 1, c.a}, 0.45f);
  const Rgba dark = Mix(c, {0, 0, 0, c.a}, 0.3f);
  Fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
       [=](float x, float y) {
         // At the rim's far side d reaches about 0.93, so the full dark tone is never quite met.
         const float d = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.35f)) / (r * 1.6f);
         return d < 0.5f ? Mix(light, c, d * 2) : Mix(c, dark, std::min(1.0f, (d - 0.5f) * 2));
       });
}

bool Canvas::SavePng(const std::string& path, std::string* error) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  auto* out = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba& p = pixels_[static_cast<size_t>(y * width_ + x)];
      // Rows are stepped by pitch, which is in bytes and may include padding.
      Uint8* o = out + y * s->pitch + x * 4;
      auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
      };
      o[0] = byte(p.r);
      o[1] = byte(p.g);
      o[2] = byte(p.b);
      o[3] = byte(p.a);
    }
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) {
    *error = IMG_GetError();
  }
  SDL_FreeSurface(s);
  return ok;
}

void Star(Canvas& c, float cx, float cy, float outer, float inner, Rgba colour) {
  std::vector<std::pair<float, float>> points;
  for (int k = 0; k < 10; ++k) {
    const float r = k % 2 == 0 ? outer : inner;
    // Steps of 36 degrees from straight up, y pointing down; even k are tips, odd k the notches.
    const float a = -kPi / 2 + static_cast<float>(k) * kPi / 5;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  c.Polygon(points, colour);
}

void Star(Canvas& c, float cx, float cy, float r, Rgba colour) {
  Star(c, cx, cy, r, r * 0.45f, colour);
}

}  // namespace art
