// The game frame's art, in the style of the start scene: flat rounded shapes, a darker lower
// edge for depth and a soft highlight on top.
#include "tools/art_generator/frame_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

const Rgba kCream = Hex(0xFFF3E0);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/Frame" / (name + ".png"), &failures);
}

// A raised rounded box: a darker base under the face, a highlight band on top.
void RaisedBox(Canvas& c, float w, float h, float radius, Rgba face) {
  c.RoundRect(0, 5, w, h - 5, radius, Darker(face, 0.3f));
  c.RoundRect(0, 0, w, h - 8, radius, face);
  c.RoundRect(radius * 0.5f, 6, w - radius, (h - 8) * 0.3f, radius * 0.45f, {1, 1, 1, 0.25f});
}

void MakeFrames() {
  // The panel body: a brown rim around a cream face, corners kept by the nine-slice border.
  Canvas panel(160, 160);
  panel.RoundRect(0, 4, 160, 156, 34, Darker(kBrown, 0.25f));
  panel.RoundRect(0, 0, 160, 154, 34, kBrown);
  panel.RoundRect(9, 9, 142, 136, 27, kCream);
  panel.RoundRect(18, 16, 124, 10, 5, {1, 1, 1, 0.6f});
  Save(panel, "panel");

  Canvas inner(96, 96);
  inner.RoundRect(0, 0, 96, 96, 20, Hex(0xEFD9B4));
  inner.RoundRect(4, 5, 88, 87, 17, Hex(0xF8EBD2));
  Save(inner, "panelInner");

  // The title ribbon with folded ends.
  Canvas ribbon(320, 86);
  ribbon.Polygon({{0, 24}, {40, 24}, {40, 80}, {0, 80}, {14, 52}}, Darker(Hex(0xE65100), 0.2f));
  ribbon.Polygon({{320, 24}, {280, 24}, {280, 80}, {320, 80}, {306, 52}},
                 Darker(Hex(0xE65100), 0.2f));
  ribbon.RoundRect(22, 4, 276, 70, 18, Darker(Hex(0xFB8C00), 0.25f));
  ribbon.RoundRect(22, 0, 276, 66, 18, Hex(0xFB8C00));
  ribbon.RoundRect(40, 6, 240, 16, 8, {1, 1, 1, 0.25f});
  Save(ribbon, "titleBar");

  // The tutorial's text box: white with a brown rim.
  Canvas dialog(160, 120);
  dialog.RoundRect(0, 3, 160, 117, 28, Darker(kBrown, 0.2f));
  dialog.RoundRect(0, 0, 160, 114, 28, kBrown);
  dialog.RoundRect(7, 7, 146, 100, 22, kWhite);
  Save(dialog, "dialog");

  Canvas item(120, 120);
  item.RoundRect(0, 0, 120, 120, 22, Hex(0xD7B98E));
  item.RoundRect(5, 5, 110, 110, 18, Hex(0xFFF8EC));
  Save(item, "itemFrame");

  Canvas input(120, 80);
  input.RoundRect(0, 0, 120, 80, 18, Hex(0xBCAAA4));
  input.RoundRect(4, 4, 112, 72, 15, kWhite);
  Save(input, "inputBox");

  Canvas counter(220, 72);
  counter.RoundRect(0, 0, 220, 72, 36, {0.18f, 0.12f, 0.1f, 0.7f});
  counter.RoundRect(4, 4, 212, 64, 32, {0.3f, 0.2f, 0.16f, 0.55f});
  Save(counter, "counter");

  Canvas toast(120, 60);
  toast.RoundRect(0, 0, 120, 60, 22, kWhite);
  Save(toast, "toast");

  Canvas stripe(16, 16);
  stripe.RoundRect(0, 0, 16, 16, 0, kWhite);
  Save(stripe, "stripe");

  Canvas progressBg(120, 32);
  progressBg.RoundRect(0, 0, 120, 32, 16, Hex(0x4E342E));
  progressBg.RoundRect(3, 3, 114, 26, 13, Hex(0x795548));
  Save(progressBg, "progressBg");
  Canvas progressFill(120, 32);
  progressFill.RoundRect(0, 0, 120, 32, 16, Hex(0x7CB342));
  progressFill.RoundRect(6, 4, 108, 9, 4, {1, 1, 1, 0.35f});
  Save(progressFill, "progressFill");
}

void MakeButtons() {
  const std::pair<unsigned, const char*> looks[] = {{0x4CAF50, "buttonGreen"},
                                                    {0xFF9800, "buttonOrange"},
                                                    {0x29B6F6, "buttonBlue"},
                                                    {0x9E9E9E, "buttonGray"}};
  for (const auto& [color, name] : looks) {
    Canvas c(240, 90);
    RaisedBox(c, 240, 90, 30, Hex(color));
    Save(c, name);
  }
}

// A ring segment between two radii from angle a0 to a1 (radians, y down, clockwise).
void Arc(Canvas& c, float cx, float cy, float r0, float r1, float a0, float a1, Rgba color) {
  c.Fill(
      [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        float a = std::atan2(y - cy, x - cx);
        while (a < a0) {
          a += 6.2831853f;
        }
        return d >= r0 && d <= r1 && a <= a1;
      },
      [=](float, float) { return color; });
}

void MakeIcons() {
  Canvas close(80, 80);
  close.Circle(40, 42, 37, Darker(Hex(0xE53935), 0.3f));
  close.Circle(40, 39, 36, Hex(0xE53935));
  close.Polygon({{25, 30}, {30, 25}, {55, 50}, {50, 55}}, kWhite);
  close.Polygon({{50, 25}, {55, 30}, {30, 55}, {25, 50}}, kWhite);
  Save(close, "close");

  Canvas help(80, 80);
  help.Circle(40, 42, 37, Darker(Hex(0x1E88E5), 0.3f));
  help.Circle(40, 39, 36, Hex(0x1E88E5));
  Arc(help, 40, 31, 8, 17, -3.3f, 1.2f, kWhite);
  help.RoundRect(36, 40, 9, 13, 3, kWhite);
  help.Circle(40, 60, 5.5f, kWhite);
  Save(help, "help");

  Canvas dot(30, 30);
  dot.Circle(15, 15, 14, kWhite);
  dot.Circle(15, 15, 11, Hex(0xE53935));
  Save(dot, "redDot");

  Canvas lock(44, 44);
  Arc(lock, 22, 19, 8, 13, -3.15f, 0.02f, Hex(0x9E9E9E));
  lock.RoundRect(8, 18, 28, 22, 5, Hex(0xFFB300));
  lock.Circle(22, 27, 3.5f, Hex(0x6D4C41));
  lock.RoundRect(20.5f, 27, 3, 7, 1.5f, Hex(0x6D4C41));
  Save(lock, "lock");

  Canvas ad(44, 44);
  ad.RoundRect(2, 8, 40, 28, 7, kWhite);
  ad.Polygon({{18, 14}, {30, 22}, {18, 30}}, Hex(0xFF6F00));
  Save(ad, "ad");

  Canvas star(64, 64);
  Star(star, 32, 35, 30, Darker(Hex(0xFFC107), 0.25f));
  Star(star, 32, 33, 29, Hex(0xFFC107));
  Star(star, 28, 29, 10, {1, 1, 1, 0.35f});
  Save(star, "star");

  Canvas box(56, 56);
  box.RoundRect(0, 0, 56, 56, 12, Hex(0x8D6E63));
  box.RoundRect(5, 5, 46, 46, 9, kWhite);
  Save(box, "checkBox");
  Canvas check(56, 56);
  check.Polygon({{9, 29}, {17, 21}, {25, 30}, {44, 9}, {52, 17}, {25, 46}}, Hex(0x43A047));
  Save(check, "checkMark");

  Canvas blade(16, 40);
  blade.RoundRect(0, 0, 16, 40, 8, kWhite);
  Save(blade, "spinnerBlade");

  // The pointing hand, fingertip at the top.
  Canvas hand(100, 120);
  const Rgba skin = Hex(0xFFE0B2);
  const Rgba edge = Hex(0xE0A96D);
  hand.RoundRect(32, 2, 28, 76, 14, edge);
  hand.RoundRect(34, 4, 24, 72, 12, skin);
  hand.RoundRect(16, 50, 70, 66, 24, edge);
  hand.RoundRect(18, 52, 66, 62, 22, skin);
  for (int k = 0; k < 3; ++k) {
    hand.RoundRect(58 + static_cast<float>(k) * 0.5f, 52 + static_cast<float>(k) * 15, 30, 14, 7,
                   edge);
    hand.RoundRect(59 + static_cast<float>(k) * 0.5f, 53 + static_cast<float>(k) * 15, 27, 11, 5.5f,
                   skin);
  }
  hand.RoundRect(40, 8, 10, 20, 5, {1, 1, 1, 0.6f});
  Save(hand, "hand");

  // The tutorial's highlight: a glowing rounded ring, its inside clear.
  Canvas ring(120, 120);
  ring.Fill(
      [](float x, float y) {
        const float dx = std::max(std::fabs(x - 60) - 34, 0.0f);
        const float dy = std::max(std::fabs(y - 60) - 34, 0.0f);
        const float d = std::hypot(dx, dy);
        return d >= 18 && d <= 26;
      },
      [](float, float) { return Hex(0xFFEB3B); });
  Save(ring, "maskRing");

  // Light rays behind a reward: sixteen soft wedges.
  Canvas rays(400, 400);
  rays.Fill(
      [](float x, float y) {
        const float d = std::hypot(x - 200, y - 200);
        const float a = std::atan2(y - 200, x - 200);
        return d <= 198 && std::sin(a * 8) > 0.2f;
      },
      [](float x, float y) {
        const float d = std::hypot(x - 200, y - 200) / 198;
        return Rgba{1, 0.95f, 0.6f, 0.85f * (1 - d * 0.8f)};
      });
  Save(rays, "rays");
}

// --- The fruit-position tables: where the fruits of a tree of each level hang on the crown.
// The crown of stage m (levels 2m - 1 and 2m) is drawn by the tree art with the scale
// s = 110 + 22 m: blobs around the picture's centre, which lies s * 0.05 above the main blob.
struct Blob {
  float x, y, r;  // of s, y up from the picture's centre
};
const Blob kCrown[] = {{0, -0.05f, 0.75f},
                       {-0.55f, -0.25f, 0.525f},
                       {0.55f, -0.25f, 0.525f},
                       {-0.3f, 0.4f, 0.4875f},
                       {0.3f, 0.4f, 0.4875f}};
constexpr int kLevels = 10;
constexpr float kFruitReach = 46;  // a fruit's body stays this far inside the crown's edge

std::vector<std::pair<int, int>> FruitPoints(int level) {
  const int stage = (level - 1) / 2 + 1;
  const float s = 110 + 22 * static_cast<float>(stage);
  std::vector<std::pair<float, float>> candidates;
  for (float y = -s; y <= s; y += 8) {
    for (float x = -s * 1.2f; x <= s * 1.2f; x += 8) {
      for (const Blob& b : kCrown) {
        if (std::hypot(x - b.x * s, y - b.y * s) <= b.r * s - kFruitReach) {
          candidates.emplace_back(x, y);
          break;
        }
      }
    }
  }
  // Spread them: start near the crown's middle, then always the candidate farthest from those
  // taken (the first such in scan order), so the layout is fixed.
  std::vector<std::pair<float, float>> chosen;
  std::pair<float, float> start = candidates.front();
  for (const auto& c : candidates) {
    if (std::hypot(c.first, c.second + 0.05f * s) <
        std::hypot(start.first, start.second + 0.05f * s)) {
      start = c;
    }
  }
  chosen.push_back(start);
  while (static_cast<int>(chosen.size()) < level) {
    float best = -1;
    std::pair<float, float> pick = candidates.front();
    for (const auto& c : candidates) {
      float nearest = 1e9f;
      for (const auto& t : chosen) {
        nearest = std::min(nearest, std::hypot(c.first - t.first, c.second - t.second));
      }
      if (nearest > best) {
        best = nearest;
        pick = c;
      }
    }
    chosen.push_back(pick);
  }
  std::vector<std::pair<int, int>> points;
  for (const auto& [x, y] : chosen) {
    points.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  return points;
}

void WriteTable(const std::string& name, int fruitTypes) {
  const auto file = root / "CSV" / (name + ".csv");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << "Level";
  for (int t = 1; t <= fruitTypes; ++t) {
    out << ",X" << t << ",Y" << t;
  }
  out << "\n";
  for (int level = 1; level <= kLevels; ++level) {
    const auto points = FruitPoints(level);
    for (const auto& [x, y] : points) {
      out << level;
      // Every fruit type's crown has the same shape; only its colour differs.
      for (int t = 1; t <= fruitTypes; ++t) {
        out << "," << x << "," << y;
      }
      out << "\n";
    }
  }
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", file.c_str());
    ++failures;
  }
}

}  // namespace

int MakeFrameArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  MakeFrames();
  MakeButtons();
  MakeIcons();
  WriteTable("config_normal", 6);
  WriteTable("config_activity", 1);
  return failures;
}

}  // namespace art
