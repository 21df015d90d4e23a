// The sowing puzzle's and the level map's art, in the style of the start scene: flat rounded
// shapes, a darker lower edge for depth and a soft highlight on top. Large pictures are drawn at
// half their size on screen and composed in few passes, each pass one shape made of many parts.
#include "tools/art_generator/puzzle_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

const Rgba kWood = Hex(0x8D6E63);
const Rgba kCloud = Hex(0xF6FAFF);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/Puzzle" / (name + ".png"), &failures);
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

struct Disc {
  float x, y, r;
};

// Whether a point lies in any of the discs; the nearest one's index in *which.
bool InDiscs(const std::vector<Disc>& discs, float x, float y, size_t* which = nullptr) {
  for (size_t i = 0; i < discs.size(); ++i) {
    const float dx = x - discs[i].x, dy = y - discs[i].y;
    if (dx * dx + dy * dy <= discs[i].r * discs[i].r) {
      if (which != nullptr) {
        *which = i;
      }
      return true;
    }
  }
  return false;
}

// Round blobs lit from the upper left, all in one pass.
void ShadedDiscs(Canvas& c, const std::vector<Disc>& discs, Rgba color) {
  c.Fill([&discs](float x, float y) { return InDiscs(discs, x, y); },
         [&discs, color](float x, float y) {
           size_t i = 0;
           InDiscs(discs, x, y, &i);
           const Disc& d = discs[i];
           const float lx = (x - (d.x - d.r * 0.35f)) / d.r, ly = (y - (d.y - d.r * 0.35f)) / d.r;
           const float t = std::sqrt(lx * lx + ly * ly);
           return t < 0.5f ? Mix(Lighter(color, 0.25f), color, t / 0.5f)
                           : Mix(color, Darker(color, 0.3f), std::min(1.0f, (t - 0.5f) / 0.9f));
         });
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float len2 = vx * vx + vy * vy;
  const float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0;
  const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

float PolylineDistance(const std::vector<std::pair<float, float>>& points, float x, float y) {
  float best = 1e9f;
  for (size_t i = 1; i < points.size(); ++i) {
    best = std::min(best, SegmentDistance(x, y, points[i - 1].first, points[i - 1].second,
                                          points[i].first, points[i].second));
  }
  return best;
}

// A smooth path through the points: each corner rounded by a few in-between points.
std::vector<std::pair<float, float>> Curve(const std::vector<std::pair<float, float>>& points) {
  std::vector<std::pair<float, float>> out;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const auto p0 = i == 0 ? points[i] : points[i - 1];
    const auto p1 = points[i];
    const auto p2 = points[i + 1];
    const auto p3 = i + 2 < points.size() ? points[i + 2] : points[i + 1];
    for (int s = 0; s < 12; ++s) {
      const float t = static_cast<float>(s) / 12, t2 = t * t, t3 = t2 * t;
      auto at = [&](float a, float b, float c0, float d) {
        return 0.5f * (2 * b + (-a + c0) * t + (2 * a - 5 * b + 4 * c0 - d) * t2 +
                       (-a + 3 * b - 3 * c0 + d) * t3);
      };
      out.emplace_back(at(p0.first, p1.first, p2.first, p3.first),
                       at(p0.second, p1.second, p2.second, p3.second));
    }
  }
  out.push_back(points.back());
  return out;
}

// --- The puzzle screen.

// The field behind the puzzle (750 x 1500, drawn at the size it shows so that it is copied, not
// scaled, each frame): sky, far hills, the meadow with a clearing where the seed grows. The
// shapes are laid out at half that size.
void MakeBackground() {
  Canvas c(750, 1500);
  c.Fill([](float, float) { return true; },
         [](float fx, float fy) {
           const float x = fx / 2, y = fy / 2;
           const Rgba skyTop = Hex(0x81D4FA), skyLow = Hex(0xE1F5FE);
           Rgba col = Mix(skyTop, skyLow, Smooth(y / 270));
           const float hill = 262 + 16 * std::sin(x / 38) + 9 * std::sin(x / 17 + 1.3f);
           const float meadow = 300 + 10 * std::sin(x / 55 + 0.4f);
           if (y > hill) {
             col = Mix(Hex(0x9CCC65), Hex(0x7CB342), Smooth((y - hill) / 40));
           }
           if (y > meadow) {
             const float band = 0.04f * std::sin(y / 9);
             col = Mix(Hex(0x8BC34A), Hex(0x689F38), Smooth((y - meadow) / 420) + band);
             const float dx = (x - 187) / 120, dy = (y - 322) / 34;
             const float clear = dx * dx + dy * dy;
             if (clear < 1) {
               col = Mix(Hex(0xAED581), col, Smooth(clear));
             }
           }
           return col;
         });
  // Flowers dotted over the meadow.
  std::vector<Disc> flowers;
  unsigned seed = 12345;
  auto next = [&seed](float range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 16) % 1000) / 1000 * range;
  };
  for (int i = 0; i < 34; ++i) {
    const float x = 8 + next(360);
    const float y = 340 + next(400);
    flowers.push_back({2 * x, 2 * y, 5.2f});
  }
  c.Fill([&flowers](float x, float y) { return InDiscs(flowers, x, y); },
         [&flowers](float x, float y) {
           size_t i = 0;
           InDiscs(flowers, x, y, &i);
           return i % 3 == 0 ? Hex(0xFFF176) : (i % 3 == 1 ? Hex(0xFFFFFF) : Hex(0xF8BBD0));
         });
  Save(c, "bg");
}

// The board: a wooden frame around 6 x 5 cells of two light shades.
void MakeBoard() {
  Canvas c(700, 590);
  c.RoundRect(0, 6, 700, 584, 40, Darker(kBrown, 0.25f));
  c.RoundRect(0, 0, 700, 582, 40, kWood);
  c.RoundRect(10, 8, 680, 22, 11, {1, 1, 1, 0.2f});
  c.RoundRect(16, 16, 668, 558, 26, Darker(kBrown, 0.1f));
  c.Fill(
      [](float x, float y) {
        if (x < 20 || y < 20 || x > 680 || y > 570) {
          return false;
        }
        const float cx = std::clamp(x, 42.0f, 658.0f), cy = std::clamp(y, 42.0f, 548.0f);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 22 * 22;
      },
      [](float x, float y) {
        const int column = static_cast<int>((x - 20) / 110), row = static_cast<int>((y - 20) / 110);
        const Rgba a = Hex(0xF3E5C8), b = Hex(0xE6D0A4);
        return (column + row) % 2 == 0 ? a : b;
      });
  Save(c, "board");
}

// One strip of grass (750 x 233, its size on screen): blades along a wavy top edge.
void MakeGrass() {
  Canvas c(750, 233);
  auto edge = [](float x) {
    x *= 0.75f;
    const float blades = std::fabs(std::sin(x / 7.5f + std::sin(x / 31) * 1.7f));
    return (70 - 46 * std::pow(blades, 3.0f) - 8 * std::sin(x / 47)) * 1.33f;
  };
  c.Fill([edge](float x, float y) { return y >= edge(x); },
         [edge](float x, float y) {
           const float depth = Smooth((y - edge(x)) / 146);
           return Mix(Hex(0x9CCC65), Hex(0x558B2F), depth);
         });
  Save(c, "grass");
}

// The chain mark: a warm white disc with a thin amber rim; cut in the middle to make bars.
void MakeLine() {
  Canvas c(64, 64);
  c.Circle(32, 32, 32, Hex(0xFFB300));
  c.Circle(32, 32, 26, Hex(0xFFFDE7));
  Save(c, "line");
}

void MakeBars() {
  // The bar along the top: a plank with a darker lower edge.
  Canvas bar(750, 170);
  bar.RoundRect(-40, -40, 830, 210, 52, Darker(kBrown, 0.2f));
  bar.RoundRect(-40, -40, 830, 198, 52, kWood);
  bar.RoundRect(-40, 76, 830, 6, 2, Darker(kWood, 0.18f));
  bar.RoundRect(16, 12, 718, 24, 12, {1, 1, 1, 0.18f});
  Save(bar, "topBar");

  Canvas badge(136, 136);
  badge.Circle(68, 71, 66, Darker(Hex(0xE65100), 0.25f));
  badge.Circle(68, 66, 64, Hex(0xFB8C00));
  badge.Circle(68, 66, 52, Hex(0xEF6C00));
  badge.Ellipse(68, 34, 36, 12, {1, 1, 1, 0.22f});
  Save(badge, "stepBadge");

  Canvas slot(92, 112);
  slot.RoundRect(0, 0, 92, 112, 22, {0.18f, 0.12f, 0.1f, 0.55f});
  slot.RoundRect(6, 6, 80, 62, 16, {1, 1, 1, 0.16f});
  Save(slot, "goalSlot");

  Canvas back(96, 96);
  back.Circle(48, 51, 46, Darker(kBrown, 0.2f));
  back.Circle(48, 47, 45, kBrown);
  back.Circle(48, 47, 38, Hex(0xFFF3E0));
  back.Polygon({{26, 47}, {50, 25}, {50, 38}, {70, 38}, {70, 56}, {50, 56}, {50, 69}}, kBrown);
  Save(back, "back");

  Canvas plus(52, 52);
  plus.Circle(26, 28, 25, Darker(Hex(0x43A047), 0.3f));
  plus.Circle(26, 25, 24, Hex(0x66BB6A));
  plus.RoundRect(22, 11, 8, 28, 3, kWhite);
  plus.RoundRect(12, 21, 28, 8, 3, kWhite);
  Save(plus, "plus");

  // The defeat's ribbon: the title ribbon's shape in slate grey.
  Canvas ribbon(320, 86);
  const Rgba grey = Hex(0x78909C);
  ribbon.Polygon({{0, 24}, {40, 24}, {40, 80}, {0, 80}, {14, 52}}, Darker(grey, 0.3f));
  ribbon.Polygon({{320, 24}, {280, 24}, {280, 80}, {320, 80}, {306, 52}}, Darker(grey, 0.3f));
  ribbon.RoundRect(22, 4, 276, 70, 18, Darker(grey, 0.25f));
  ribbon.RoundRect(22, 0, 276, 66, 18, grey);
  ribbon.RoundRect(40, 6, 240, 16, 8, {1, 1, 1, 0.25f});
  Save(ribbon, "greyBar");
}

// A sprout that did not make it: a bent brown stem with two limp leaves on a soil mound.
void MakeWilted() {
  Canvas c(240, 240);
  c.Ellipse(120, 200, 92, 26, Darker(Hex(0x6D4C41), 0.2f));
  c.Ellipse(120, 194, 88, 22, Hex(0x8D6E63));
  const std::vector<std::pair<float, float>> stem =
      Curve({{120, 192}, {118, 140}, {132, 102}, {160, 92}, {178, 108}});
  c.Fill([&stem](float x, float y) { return PolylineDistance(stem, x, y) < 6; },
         [](float, float) { return Hex(0x9E8A4E); });
  c.Polygon({{150, 96}, {186, 112}, {196, 150}, {168, 128}}, Hex(0xB7A15A));
  c.Polygon({{120, 150}, {86, 146}, {70, 176}, {100, 164}}, Hex(0xA89050));
  Save(c, "wilted");
}

// --- The level map, half size (512 x 1971 for 1024 x 3942), y down from the top.

constexpr float kMapW = 512;
constexpr float kMapH = 1971;
// The five levels' fields, half of the map's positions, measured from the bottom.
const float kLevelX = 156.5f;
const float kLevelY[] = {206.5f, 555, 895, 1243, 1557.5f};

float FromBottom(float y) {
  return kMapH - y;
}

void MakeMap() {
  Canvas c(static_cast<int>(kMapW), static_cast<int>(kMapH));
  // The meadow, in soft bands, with a clearing under each field.
  c.Fill([](float, float) { return true; },
         [](float x, float y) {
           const float wave = 0.5f + 0.5f * std::sin(y / 61 + std::sin(x / 83) * 1.5f);
           Rgba col = Mix(Hex(0x9CCC65), Hex(0x8BC34A), wave);
           for (float ly : kLevelY) {
             const float dx = (x - kLevelX) / 118, dy = (y - FromBottom(ly)) / 92;
             const float d = dx * dx + dy * dy;
             if (d < 1) {
               col = Mix(Hex(0xC5E1A5), col, Smooth(d));
             }
           }
           return col;
         });
  // A pond on the right of the first field, and a stream across the third.
  c.Ellipse(405, FromBottom(330), 74, 40, Darker(Hex(0x4FC3F7), 0.15f));
  c.Ellipse(405, FromBottom(334), 68, 34, Hex(0x4FC3F7));
  c.Ellipse(388, FromBottom(344), 30, 8, {1, 1, 1, 0.45f});
  const std::vector<std::pair<float, float>> stream = Curve({{512, FromBottom(1010)},
                                                             {420, FromBottom(980)},
                                                             {340, FromBottom(1040)},
                                                             {240, FromBottom(1000)},
                                                             {0, FromBottom(1060)}});
  c.Fill([&stream](float x, float y) { return PolylineDistance(stream, x, y) < 15; },
         [&stream](float x, float y) {
           return PolylineDistance(stream, x, y) < 9 ? Hex(0x4FC3F7) : Hex(0x29B6F6);
         });
  // The path that winds from field to field.
  std::vector<std::pair<float, float>> stops = {{300, kMapH + 20}};
  for (size_t i = 0; i < std::size(kLevelY); ++i) {
    stops.emplace_back(kLevelX, FromBottom(kLevelY[i]));
    const float next = i + 1 < std::size(kLevelY) ? kLevelY[i + 1] : kLevelY[i] + 300;
    stops.emplace_back(i % 2 == 0 ? 350.0f : 300.0f, FromBottom((kLevelY[i] + next) / 2));
  }
  const std::vector<std::pair<float, float>> path = Curve(stops);
  c.Fill([&path](float x, float y) { return PolylineDistance(path, x, y) < 17; },
         [&path](float x, float y) {
           return PolylineDistance(path, x, y) < 13 ? Hex(0xE6C99A) : Hex(0xC8A26B);
         });
  // A farmhouse by the first field.
  const float houseY = FromBottom(120);
  c.RoundRect(360, houseY - 40, 96, 70, 6, Hex(0xFFF3E0));
  c.Polygon({{348, houseY - 36}, {408, houseY - 86}, {468, houseY - 36}}, Hex(0xE53935));
  c.Polygon({{348, houseY - 36}, {408, houseY - 86}, {408, houseY - 76}, {358, houseY - 36}},
            Darker(Hex(0xE53935), 0.2f));
  c.RoundRect(396, houseY - 6, 24, 36, 4, Hex(0x8D6E63));
  c.RoundRect(368, houseY - 22, 18, 16, 3, Hex(0x81D4FA));
  c.RoundRect(432, houseY - 22, 18, 16, 3, Hex(0x81D4FA));
  // Trees along both sides, and bushes.
  std::vector<Disc> trunks;
  std::vector<Disc> crowns;
  for (int i = 0; i < 30; ++i) {
    const bool right = i % 3 != 0;
    const float x =
        right ? 400 + static_cast<float>((i * 37) % 100) : 18 + static_cast<float>((i * 23) % 40);
    const float y = 80 + static_cast<float>(i) * 62 + static_cast<float>((i * 29) % 30);
    if (right && (std::fabs(FromBottom(y) - 330) < 70 || FromBottom(y) < 200)) {
      continue;  // the pond and the farmhouse
    }
    const float r = 22 + static_cast<float>((i * 13) % 10);
    trunks.push_back({x, y + r * 0.9f, 6});
    crowns.push_back({x, y, r});
    crowns.push_back({x - r * 0.6f, y + r * 0.3f, r * 0.7f});
    crowns.push_back({x + r * 0.6f, y + r * 0.3f, r * 0.7f});
  }
  c.Fill([&trunks](float x, float y) { return InDiscs(trunks, x, y); },
         [](float, float) { return Hex(0x795548); });
  ShadedDiscs(c, crowns, Hex(0x43A047));
  Save(c, "map");
}

// The edge of the cloud over the locked levels, half size (512 x 300 for 1024 x 600): solid
// above, puffs along the lower edge.
void MakeMapCloud() {
  Canvas c(512, 300);
  std::vector<Disc> puffs;
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>(i) * 64;
    puffs.push_back(
        {x, 222 + static_cast<float>((i * 17) % 22), 44 + static_cast<float>((i * 11) % 16)});
  }
  c.Fill([&puffs](float x, float y) { return y < 215 || InDiscs(puffs, x, y); },
         [&puffs](float x, float y) {
           size_t i = 0;
           if (y < 195 || !InDiscs(puffs, x, y, &i)) {
             return kCloud;
           }
           const float below = (y - puffs[i].y) / puffs[i].r;
           return below > 0.2f ? Mix(kCloud, Hex(0xCFD8E6), Smooth((below - 0.2f) / 0.8f)) : kCloud;
         });
  Save(c, "mapCloud");
}

// A level's field: tilled soil in rows inside a low wooden edge.
void MakeMapLevel() {
  Canvas c(300, 230);
  c.RoundRect(6, 16, 288, 170, 40, Darker(kBrown, 0.25f));
  c.RoundRect(6, 10, 288, 168, 40, kWood);
  c.Fill(
      [](float x, float y) {
        if (x < 20 || y < 22 || x > 280 || y > 166) {
          return false;
        }
        const float cx = std::clamp(x, 48.0f, 252.0f), cy = std::clamp(y, 50.0f, 138.0f);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 28 * 28;
      },
      [](float, float y) {
        const float furrow = 0.5f + 0.5f * std::sin(y / 6.5f);
        return Mix(Hex(0x8D6E63), Hex(0x6D4C41), furrow * 0.7f);
      });
  c.RoundRect(28, 22, 244, 10, 5, {1, 1, 1, 0.15f});
  Save(c, "mapLevel");
}

}  // namespace

int MakePuzzleArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  MakeBackground();
  MakeBoard();
  MakeGrass();
  MakeLine();
  MakeBars();
  MakeWilted();
  MakeMap();
  MakeMapCloud();
  MakeMapLevel();
  return failures;
}

}  // namespace art
