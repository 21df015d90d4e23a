// The home screen's art, in the style of the start scene and the frame: flat rounded shapes lit
// from the upper left, a darker lower edge for depth. Fruits, trees and clouds are drawn by
// main.cpp under the keys the rules name; this file adds the ground of a plot, the tree
// shadow, the ripening ring, the swipe trail, the plot's sign and edit button, and the entry
// buttons with their icons.
#include "tools/art_generator/home_art.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

const Rgba kCream = Hex(0xFFF3E0);
const Rgba kWood = Hex(0xA1693D);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/Home" / (name + ".png"), &failures);
}

// A ring between two radii around (cx, cy).
void Ring(Canvas& c, float cx, float cy, float outer, float inner, Rgba colour) {
  c.Fill(
      [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d <= outer && d >= inner;
      },
      [=](float, float) { return colour; });
}

// --- The scene.

// The ground of one plot at the size it is shown at (750 x 1500 units), so that the software
// drawing copies it without scaling; laid out below in units of two pixels: rolling grass along
// the top (the same height at both edges, so neighbouring plots join), a meadow, the dug bed the
// tree stands in 230 units below the top, and soil further down.
void MakeGround() {
  constexpr float k = 2;  // pixels per layout unit
  const float w = 375, h = 750;
  Canvas ground(static_cast<int>(w * k), static_cast<int>(h * k));
  const auto circle = [&](float x, float y, float r, Rgba c) {
    ground.Circle(x * k, y * k, r * k, c);
  };
  const auto ellipse = [&](float x, float y, float rx, float ry, Rgba c) {
    ground.Ellipse(x * k, y * k, rx * k, ry * k, c);
  };
  const auto polygon = [&](std::vector<std::pair<float, float>> points, Rgba c) {
    for (auto& [x, y] : points) {
      x *= k;
      y *= k;
    }
    ground.Polygon(points, c);
  };
  const auto hill = [w](float x) {
    return 14 + 6 * std::sin(2 * kPi * x / w * 2) + 4 * std::sin(2 * kPi * x / w * 3 + 1);
  };
  const Rgba far = Hex(0x8BC34A);
  const Rgba near = Hex(0x6AAE3A);
  const Rgba soil = Hex(0x8D6E4A);
  ground.Fill([=](float x, float y) { return y / k >= hill(x / k) - 8; },
              [=](float, float py) {
                const float y = py / k;
                if (y < 330) {
                  return Mix(far, near, y / 330);
                }
                return Mix(near, soil, std::min(1.0f, (y - 330) / 200));
              });
  // A lighter rim on the hills' crest.
  ground.Fill([=](float x, float y) { return y / k >= hill(x / k) - 8 && y / k < hill(x / k) - 3; },
              [=](float, float) { return Lighter(far, 0.2f); });
  // Grass tufts and flowers at fixed places of the meadow.
  const float tufts[][2] = {{40, 70},  {120, 52},  {300, 64},  {350, 150}, {24, 190},
                            {90, 250}, {330, 260}, {180, 300}, {250, 40},  {60, 140}};
  for (const auto& t : tufts) {
    const Rgba blade = Darker(near, 0.25f);
    polygon({{t[0] - 7, t[1] + 6}, {t[0] - 3, t[1] - 8}, {t[0], t[1] + 6}}, blade);
    polygon({{t[0] - 2, t[1] + 6}, {t[0] + 3, t[1] - 11}, {t[0] + 5, t[1] + 6}}, blade);
    polygon({{t[0] + 3, t[1] + 6}, {t[0] + 8, t[1] - 6}, {t[0] + 9, t[1] + 6}}, blade);
  }
  const float flowers[][3] = {{70, 95, 0xFFFFFF},
                              {290, 110, 0xFFEB3B},
                              {30, 270, 0xFFFFFF},
                              {345, 215, 0xF48FB1},
                              {210, 60, 0xFFEB3B}};
  for (const auto& f : flowers) {
    const Rgba petal = Hex(static_cast<unsigned>(f[2]));
    for (int n = 0; n < 5; ++n) {
      const float a = 2 * kPi * static_cast<float>(n) / 5;
      circle(f[0] + 4 * std::cos(a), f[1] + 4 * std::sin(a), 3, petal);
    }
    circle(f[0], f[1], 2.2f, Hex(0xFFA000));
  }
  // The bed: dug earth with a darker rim, centred under the tree (230 units = 115 down).
  ellipse(w / 2, 117, 88, 23, Darker(soil, 0.25f));
  ellipse(w / 2, 115, 83, 20, Hex(0x9C7A52));
  ellipse(w / 2 - 24, 109, 30, 6, Lighter(Hex(0x9C7A52), 0.15f));
  // Pebbles in the soil below.
  const float pebbles[][3] = {{60, 560, 9}, {300, 600, 7}, {180, 680, 11}, {330, 480, 6}};
  for (const auto& p : pebbles) {
    ellipse(p[0], p[1], p[2] * 1.4f, p[2], Darker(soil, 0.2f));
  }
  Save(ground, "ground");
}

void MakeTreeShadow() {
  Canvas shadow(240, 64);
  shadow.Fill(
      [](float x, float y) {
        const float dx = (x - 120) / 118, dy = (y - 32) / 30;
        return dx * dx + dy * dy <= 1;
      },
      [](float x, float y) {
        const float dx = (x - 120) / 118, dy = (y - 32) / 30;
        const float d = std::sqrt(dx * dx + dy * dy);
        return Rgba{0.18f, 0.12f, 0.05f, 0.45f * (1 - d * d)};
      });
  Save(shadow, "treeShadow");
}

// The ring that fills over the next fruit to ripen, and its faint track.
void MakeRing() {
  Canvas ring(120, 120);
  Ring(ring, 60, 60, 58, 47, Hex(0xFFF59D));
  Ring(ring, 60, 60, 55, 50, Hex(0xFFD54F));
  Save(ring, "ring");
  Canvas track(120, 120);
  Ring(track, 60, 60, 58, 47, {1, 1, 1, 0.35f});
  Save(track, "ringTrack");
}

void MakeTrail() {
  Canvas trail(96, 96);
  trail.Fill([](float x, float y) { return std::hypot(x - 48, y - 48) <= 47; },
             [](float x, float y) {
               const float d = std::hypot(x - 48, y - 48) / 47;
               return Rgba{1, 1, 0.85f, 0.8f * (1 - d) * (1 - d)};
             });
  trail.Circle(48, 48, 10, {1, 1, 1, 0.9f});
  Save(trail, "trail");
}

// The plot's sign: a wooden plank with nail heads, the fruit's icon and name go on it.
void MakeNamePlate() {
  Canvas plate(300, 76);
  plate.RoundRect(0, 6, 300, 70, 22, Darker(kWood, 0.35f));
  plate.RoundRect(0, 0, 300, 68, 22, kWood);
  plate.RoundRect(14, 6, 272, 14, 7, {1, 1, 1, 0.18f});
  for (float x : {20.0f, 280.0f}) {
    plate.Circle(x, 34, 5, Darker(kWood, 0.45f));
    plate.Circle(x - 1, 33, 2, {1, 1, 1, 0.35f});
  }
  Save(plate, "namePlate");
}

// The tree's edit button: a green disc with a white arrow rising out of a leaf.
void MakeEdit() {
  Canvas edit(120, 120);
  const Rgba green = Hex(0x43A047);
  edit.Circle(60, 64, 56, Darker(green, 0.35f));
  edit.Circle(60, 58, 56, green);
  edit.Ellipse(46, 30, 30, 14, {1, 1, 1, 0.25f});
  edit.Polygon({{60, 22}, {88, 56}, {71, 56}, {71, 92}, {49, 92}, {49, 56}, {32, 56}}, kWhite);
  edit.Ellipse(82, 84, 14, 7, Hex(0xC5E1A5));
  Save(edit, "edit");
}

// --- The entry buttons.

// A raised disc: a darker base under a light face with a highlight, the icon goes on it.
void RaisedDisc(Canvas& c, float size, Rgba rim, Rgba face) {
  const float r = size / 2;
  c.Circle(r, r + 4, r - 1, Darker(rim, 0.3f));
  c.Circle(r, r, r - 1, rim);
  c.Circle(r, r, r - 8, face);
  c.Ellipse(r - r * 0.15f, r * 0.45f, r * 0.55f, r * 0.22f, {1, 1, 1, 0.35f});
}

void MakeButtons() {
  Canvas round(110, 110);
  RaisedDisc(round, 110, Hex(0xE08A2E), kCream);
  Save(round, "roundButton");
  Canvas big(170, 170);
  RaisedDisc(big, 170, Hex(0x43A047), kCream);
  Save(big, "bigButton");
  Canvas label(144, 50);
  label.RoundRect(0, 4, 144, 46, 22, Darker(kBrown, 0.3f));
  label.RoundRect(0, 0, 144, 44, 22, kBrown);
  label.RoundRect(10, 4, 124, 10, 5, {1, 1, 1, 0.15f});
  Save(label, "label");
  Canvas energy(210, 54);
  energy.RoundRect(0, 0, 210, 54, 27, {0, 0, 0, 0.45f});
  energy.RoundRect(4, 4, 202, 46, 23, {0.2f, 0.35f, 0.1f, 0.55f});
  Save(energy, "energyBar");
}

// Draws in a square of layout units (96 for most icons) scaled to the picture's pixels, so that
// each icon is made at the size it is shown at and copied without scaling.
struct Pen {
  Canvas& c;
  float k;  // pixels per unit
  void Circle(float x, float y, float r, Rgba colour) { c.Circle(x * k, y * k, r * k, colour); }
  void Ellipse(float x, float y, float rx, float ry, Rgba colour) {
    c.Ellipse(x * k, y * k, rx * k, ry * k, colour);
  }
  void ShadedCircle(float x, float y, float r, Rgba colour) {
    c.ShadedCircle(x * k, y * k, r * k, colour);
  }
  void RoundRect(float x, float y, float w, float h, float radius, Rgba colour) {
    c.RoundRect(x * k, y * k, w * k, h * k, radius * k, colour);
  }
  void Polygon(std::vector<std::pair<float, float>> points, Rgba colour) {
    for (auto& [x, y] : points) {
      x *= k;
      y *= k;
    }
    c.Polygon(points, colour);
  }
  void Ring(float cx, float cy, float outer, float inner, Rgba colour) {
    art::Ring(c, cx * k, cy * k, outer * k, inner * k, colour);
  }
  // inside and colour see layout units.
  void Fill(const std::function<bool(float, float)>& inside,
            const std::function<Rgba(float, float)>& colour) {
    const float u = k;
    c.Fill([&, u](float x, float y) { return inside(x / u, y / u); },
           [&, u](float x, float y) { return colour(x / u, y / u); });
  }
};

void DrawTreeIcon(Pen& c, float cx, float base, float s, unsigned crown) {
  c.RoundRect(cx - 4 * s, base - 22 * s, 8 * s, 22 * s, 3 * s, Hex(0x795548));
  c.ShadedCircle(cx, base - 30 * s, 15 * s, Hex(crown));
  c.Circle(cx + 5 * s, base - 28 * s, 3 * s, Hex(0xE53935));
}

void MakeIcons() {
  {  // All trees: three trees on a strip of grass.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    c.RoundRect(6, 70, 84, 12, 6, Hex(0x7CB342));
    DrawTreeIcon(c, 24, 74, 0.8f, 0x66BB6A);
    DrawTreeIcon(c, 72, 74, 0.8f, 0x388E3C);
    DrawTreeIcon(c, 48, 78, 1.05f, 0x43A047);
    Save(canvas, "iconAll");
  }
  {  // Upgrade: a green arrow pointing up with a gold star.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    const Rgba green = Hex(0x43A047);
    c.Polygon({{48, 8}, {84, 46}, {62, 46}, {62, 88}, {34, 88}, {34, 46}, {12, 46}},
              Darker(green, 0.25f));
    c.Polygon({{48, 4}, {80, 40}, {60, 40}, {60, 82}, {36, 82}, {36, 40}, {16, 40}}, green);
    c.Polygon({{42, 44}, {54, 44}, {54, 76}, {42, 76}}, Lighter(green, 0.3f));
    Save(canvas, "iconUpgrade");
  }
  {  // Sowing: a sprout with two leaves rising from a mound of earth.
    Canvas canvas(112, 112);
    Pen c{canvas, 112.0f / 96};
    c.Ellipse(48, 80, 38, 14, Hex(0x8D6E63));
    c.Ellipse(42, 75, 18, 5, Hex(0xA1887F));
    c.RoundRect(45, 34, 6, 44, 3, Hex(0x558B2F));
    c.Polygon({{48, 44}, {22, 24}, {14, 40}, {30, 50}}, Hex(0x7CB342));
    c.Polygon({{48, 36}, {72, 12}, {84, 26}, {66, 42}}, Hex(0x8BC34A));
    c.Polygon({{48, 44}, {30, 32}, {22, 38}}, Lighter(Hex(0x7CB342), 0.3f));
    Save(canvas, "iconPlant");
  }
  {  // Speed up: a clock face with a lightning flash.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    c.Circle(44, 50, 36, Hex(0x1E88E5));
    c.Circle(44, 50, 29, kWhite);
    c.RoundRect(41, 28, 6, 24, 3, Hex(0x37474F));
    c.Polygon({{44, 47}, {62, 56}, {59, 61}, {41, 53}}, Hex(0x37474F));
    c.Circle(44, 50, 4, Hex(0xE53935));
    c.Polygon({{78, 6}, {60, 40}, {72, 40}, {62, 72}, {90, 30}, {77, 30}, {86, 6}}, Hex(0xFFC107));
    Save(canvas, "iconQuicken");
  }
  {  // Missions: a scroll with two ticked lines.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    c.RoundRect(18, 10, 60, 78, 8, Darker(kCream, 0.15f));
    c.RoundRect(16, 8, 60, 76, 8, Hex(0xFFF8E1));
    c.RoundRect(12, 4, 68, 12, 6, kWood);
    c.RoundRect(12, 78, 68, 12, 6, kWood);
    for (int k = 0; k < 2; ++k) {
      const float y = 34 + static_cast<float>(k) * 24;
      c.Polygon({{24, y}, {30, y + 7}, {42, y - 7}, {39, y - 10}, {30, y + 1}, {27, y - 3}},
                Hex(0x43A047));
      c.RoundRect(46, y - 4, 24, 6, 3, Hex(0xBCAAA4));
    }
    Save(canvas, "iconMission");
  }
  {  // Shop: a striped bag with a handle and a coin.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    c.Ring(48, 30, 18, 12, kBrown);
    c.RoundRect(14, 30, 68, 58, 12, Hex(0xE53935));
    c.RoundRect(28, 30, 12, 58, 0, Hex(0xEF5350));
    c.RoundRect(56, 30, 12, 58, 0, Hex(0xEF5350));
    c.Circle(68, 72, 14, Hex(0xC99700));
    c.ShadedCircle(68, 72, 12, Hex(0xFFC107));
    Save(canvas, "iconShop");
  }
  {  // Settings: a grey gear.
    Canvas canvas(64, 64);
    Pen c{canvas, 64.0f / 80};
    const Rgba steel = Hex(0x78909C);
    c.Fill(
        [](float x, float y) {
          const float dx = x - 40, dy = y - 40;
          const float r = std::hypot(dx, dy);
          const float a = std::atan2(dy, dx);
          const float tooth = std::cos(8 * a) > 0.2f ? 34.0f : 27.0f;
          return r <= tooth && r >= 11;
        },
        [=](float, float y) { return Mix(Lighter(steel, 0.3f), Darker(steel, 0.2f), y / 80); });
    Save(canvas, "iconSetting");
  }
  {  // News: a megaphone.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    c.Polygon({{22, 38}, {70, 14}, {70, 78}, {22, 58}}, Hex(0xFF7043));
    c.RoundRect(12, 36, 16, 24, 5, Hex(0xBF360C));
    c.Ellipse(70, 46, 8, 32, Hex(0xFFAB91));
    c.RoundRect(30, 58, 12, 24, 5, Hex(0x8D6E63));
    for (int k = 0; k < 3; ++k) {
      const float a = -0.5f + 0.5f * static_cast<float>(k);
      c.RoundRect(80 + 6 * std::cos(a), 44 + 22 * std::sin(a), 10, 4, 2, Hex(0xFFC107));
    }
    Save(canvas, "iconNews");
  }
  {  // Mail: an envelope.
    Canvas canvas(72, 72);
    Pen c{canvas, 72.0f / 96};
    c.RoundRect(10, 24, 76, 54, 8, Darker(kWhite, 0.12f));
    c.RoundRect(10, 22, 76, 52, 8, kWhite);
    c.Polygon({{12, 26}, {84, 26}, {48, 54}}, Hex(0xE57373));
    c.Polygon({{12, 72}, {40, 48}, {48, 54}, {56, 48}, {84, 72}}, Hex(0xEEEEEE));
    Save(canvas, "iconEmail");
  }
}

}  // namespace

int MakeHomeArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  MakeGround();
  MakeTreeShadow();
  MakeRing();
  MakeTrail();
  MakeNamePlate();
  MakeEdit();
  MakeButtons();
  MakeIcons();
  return failures;
}

}  // namespace art
