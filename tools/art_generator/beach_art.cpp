// The beach game's art, in the style of the start scene: flat rounded shapes lit from the upper
// left, with a darker outline where a shape needs one to read on sand.
#include "tools/art_generator/beach_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

// Set by MakeBeachArt before anything is drawn; the save functions build their paths from it. The
// count next to it is handed to SavePicture by address and returned at the end.
std::filesystem::path root;
int failures = 0;

const Rgba kInk = Hex(0x263238);

void SaveAt(const Canvas& c, const std::filesystem::path& file) {
  SavePicture(c, file, &failures);
}

// The pictures of the buried items go where the beach loads them: "Fish/fish_<type>".
void SaveFish(const Canvas& c, int type) {
  SaveAt(c, root / "Fish" / ("fish_" + std::to_string(type) + ".png"));
}

void Save(const Canvas& c, const std::string& name) {
  SaveAt(c, root / "Prefabs/Sprite/Beach" / (name + ".png"));
}

// A fixed pseudo-random value in [0, 1) for a pixel, so that the pictures are the same on every
// run.
float Hash(int x, int y, uint32_t salt) {
  // The arithmetic is unsigned, so it wraps instead of overflowing, and negative coordinates are
  // allowed. The salt gives different pictures different patterns at the same pixel.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               salt * 2246822519u;
  // The shifts carry high bits down into the low 24, the only ones used for the result.
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the largest quotient, 16777215 / 16777216, stays below 1 and
  // is not rounded up to it.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// A shape filled with a colour lit from the upper left: lighter near (lx, ly), darker away.
void Lit(Canvas& c, const std::function<bool(float, float)>& inside, Rgba base, float lx, float ly,
         float reach) {
  // `d` is the distance from the light point in units of `reach`. The colour falls from lightest
  // at 0 to the plain base at 0.4, then darkens until it stops at 0.35. With a reach of 70, the
  // base colour is met 28 pixels from the light and the darkest shade at about 82. Both branches
  // meet at the base colour, so no ring shows between them.
  c.Fill(inside, [=](float x, float y) {
    const float d = std::hypot(x - lx, y - ly) / reach;
    return d < 0.4f ? Mix(Lighter(base, 0.45f), base, d / 0.4f)
                    : Darker(base, std::min(0.35f, (d - 0.4f) * 0.45f));
  });
}

// Turns the point into the ellipse's own axes and divides by the radii, which leaves a plain
// unit-circle test. With y down, a positive angle turns the ellipse clockwise: at a quarter turn
// the rx axis points straight down. Both radii must be above zero.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry, float angle = 0) {
  const float cs = std::cos(angle), sn = std::sin(angle);
  const float dx = x - cx, dy = y - cy;
  const float u = (dx * cs + dy * sn) / rx, v = (-dx * sn + dy * cs) / ry;
  return u * u + v * v <= 1;
}

void RotatedEllipse(Canvas& c, float cx, float cy, float rx, float ry, float angle, Rgba color) {
  c.Fill([=](float x, float y) { return InEllipse(x, y, cx, cy, rx, ry, angle); },
         [=](float, float) { return color; });
}

// A bar of the given width from one point to another, with round ends.
void Stroke(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgba color) {
  c.Fill(
      [=](float x, float y) {
        const float vx = x1 - x0, vy = y1 - y0;
        // The nearest place on the line, as a fraction of its length. Clamping it to the two ends
        // is what rounds them: for a bar from (0, 0) to (10, 0) with width 4, the point (12, 0)
        // gives 1.2, is held at 1, and lies just 2 from the end, so it is still inside. The two
        // points must differ, since equal ones would divide by zero.
        const float t =
            std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        return std::hypot(x - (x0 + vx * t), y - (y0 + vy * t)) <= width / 2;
      },
      [=](float, float) { return color; });
}

// A ring segment between two radii from angle a0 to a1 (radians, y down, clockwise).
void Arc(Canvas& c, float cx, float cy, float r0, float r1, float a0, float a1, Rgba color) {
  c.Fill(
      [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        float a = std::atan2(y - cy, x - cx);
        // atan2 gives angles from -pi to pi, so one below a0 is raised by full turns before it is
        // compared with a1. For the crab's mouth, 0.4 to 2.7, straight up is -1.57, becomes 4.71
        // and is left out, while straight down at 1.57 is kept, which makes a smile.
        while (a < a0) {
          a += 2 * kPi;
        }
        return d >= r0 && d <= r1 && a <= a1;
      },
      [=](float, float) { return color; });
}

// Painted from back to front: white, pupil, then a glint on the pupil. The offsets are shares of
// the radius, so an eye looks toward the lower right at whatever size it is drawn.
void Eye(Canvas& c, float x, float y, float r) {
  c.Circle(x, y, r, kWhite);
  c.Circle(x + r * 0.2f, y + r * 0.1f, r * 0.55f, kInk);
  c.Circle(x - r * 0.05f, y - r * 0.2f, r * 0.2f, kWhite);
}

// Outer and inner corners take turns, half a point's angle apart: 5 points give 10 corners at 36
// degree steps. `turn` is the direction of the first tip, and -kPi / 2 points it up.
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner,
                                                int points, float turn) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = turn + static_cast<float>(i) * kPi / static_cast<float>(points);
    p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return p;
}

// --- The creatures of the fish book.

void Scallop() {
  Canvas c(124, 98);
  const Rgba shell = Hex(0xFF8A65);
  // The fan opens upward from its hinge at (62, 80), about 1.03 radians to either side of straight
  // up. The sine takes up to 3.5 pixels off the radius, which makes the wavy outer edge.
  auto inFan = [](float x, float y) {
    const float d = std::hypot(x - 62, y - 80);
    const float a = std::atan2(y - 80, x - 62);
    const float edge = 70 - 3.5f * std::fabs(std::sin(a * 9));
    return a >= -2.6f && a <= -0.54f && d <= edge;
  };
  // The same fan moved 2 pixels down and darkened; only its lower rim is left visible once the lit
  // fan is painted over it.
  c.Fill([&](float x, float y) { return inFan(x, y - 2); },
         [&](float, float) { return Darker(shell, 0.35f); });
  c.Fill(inFan, [&](float x, float y) {
    const float a = std::atan2(y - 80, x - 62);
    // This sine repeats every 20 degrees, just as the waves of the edge do, so the ridges line up
    // with the bumps. Where it is 0.15 or less the shell is darkened into a groove.
    const float ridge = std::sin(a * 18) > 0.15f ? 0.0f : 0.16f;
    const float d = std::hypot(x - 46, y - 26) / 90;
    return Darker(Mix(Lighter(shell, 0.4f), shell, std::min(1.0f, d * 1.6f)), ridge);
  });
  c.Polygon({{45, 72}, {79, 72}, {89, 95}, {35, 95}}, Darker(shell, 0.25f));
  c.Polygon({{49, 74}, {75, 74}, {83, 92}, {41, 92}}, Lighter(shell, 0.15f));
  SaveFish(c, 1);
}

void HermitCrab() {
  Canvas c(120, 100);
  const Rgba red = Hex(0xE53935);
  // Legs and claw under the shell's mouth.
  for (int k = 0; k < 3; ++k) {
    const float x = 30 + static_cast<float>(k) * 10;
    Stroke(c, x, 74, x - 12, 94, 6, Darker(red, 0.2f));
  }
  RotatedEllipse(c, 20, 76, 14, 10, -0.4f, Darker(red, 0.3f));
  RotatedEllipse(c, 19, 75, 12, 8, -0.4f, red);
  Lit(
      c, [](float x, float y) { return InEllipse(x, y, 38, 68, 22, 15); }, red, 30, 60, 40);
  Stroke(c, 30, 56, 26, 40, 4, Darker(red, 0.2f));
  Stroke(c, 40, 55, 42, 38, 4, Darker(red, 0.2f));
  Eye(c, 26, 38, 6);
  Eye(c, 42, 36, 6);
  // The spiral shell.
  const Rgba shell = Hex(0xD7A86E);
  // The shell comes after the legs and body, so it hides the back of the body and the crab seems
  // to lean out of it.
  c.Circle(74, 48, 40, Darker(shell, 0.4f));
  Lit(
      c, [](float x, float y) { return std::hypot(x - 74, y - 48) <= 38; }, shell, 60, 30, 70);
  // Centre and radius of the inner turns. They shrink from 29 to 12 while moving toward the upper
  // right, and the dark disc 2 pixels wider under each makes a rim. Together the rims read as a
  // spiral, which ends in the small light disc at (86, 38).
  const float turns[][3] = {{79, 44, 29}, {83, 41, 20}, {85, 39, 12}};
  for (int i = 0; i < 3; ++i) {
    c.Circle(turns[i][0], turns[i][1], turns[i][2] + 2, Darker(shell, 0.35f));
    Lit(
        c,
        [=](float x, float y) {
          return std::hypot(x - turns[i][0], y - turns[i][1]) <= turns[i][2];
        },
        Lighter(shell, 0.1f * static_cast<float>(i)), turns[i][0] - 8, turns[i][1] - 8,
        turns[i][2] * 2);
  }
  c.Circle(86, 38, 4, Lighter(shell, 0.6f));
  SaveFish(c, 2);
}

void Crab() {
  Canvas c(140, 100);
  const Rgba body = Hex(0xFF5722);
  const Rgba dark = Darker(body, 0.3f);
  // One half is drawn twice, mirrored about x = 70 by the sign of `side`: the first leg runs from
  // 42 to 16 on the left and from 98 to 124 on the right.
  for (int side = -1; side <= 1; side += 2) {
    for (int k = 0; k < 3; ++k) {
      const float x0 = 70 + static_cast<float>(side) * (28 + static_cast<float>(k) * 6);
      const float y0 = 66 + static_cast<float>(k) * 6;
      Stroke(c, x0, y0, x0 + static_cast<float>(side) * 26, y0 + 16, 7, dark);
    }
    // Arm and pincer.
    const float px = 70 + static_cast<float>(side) * 50;
    Stroke(c, 70 + static_cast<float>(side) * 30, 52, px, 32, 9, dark);
    c.Circle(px, 26, 17, dark);
    Lit(
        c, [=](float x, float y) { return std::hypot(x - px, y - 26) <= 15; }, body, px - 6, 18,
        30);
    // A see-through black wedge over the lit disc, which splits the pincer into two fingers.
    c.Polygon({{px - static_cast<float>(side) * 2, 8},
               {px + static_cast<float>(side) * 8, 20},
               {px + static_cast<float>(side) * 2, 25}},
              {0, 0, 0, 0.35f});
  }
  // Painted after the limbs, so the arms seem to come out from behind the body.
  c.Ellipse(70, 62, 44, 30, dark);
  Lit(
      c, [](float x, float y) { return InEllipse(x, y, 70, 60, 42, 28); }, body, 55, 45, 70);
  Stroke(c, 60, 40, 56, 24, 4, dark);
  Stroke(c, 80, 40, 84, 24, 4, dark);
  Eye(c, 56, 22, 7);
  Eye(c, 84, 22, 7);
  Arc(c, 70, 58, 9, 12, 0.4f, 2.7f, Darker(body, 0.5f));
  SaveFish(c, 3);
}

void Pufferfish() {
  Canvas c(120, 110);
  const Rgba body = Hex(0xFFD54F);
  const Rgba spike = Hex(0xC79A1E);
  // Eighteen spikes, 20 degrees apart, with their bases at radius 40. The body's outline, radius
  // 43, is painted later and covers the bases, so about 10 pixels of each spike show.
  for (int i = 0; i < 18; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / 18;
    const float cx = 62, cy = 56;
    c.Polygon({{cx + 40 * std::cos(a - 0.14f), cy + 40 * std::sin(a - 0.14f)},
               {cx + 53 * std::cos(a), cy + 53 * std::sin(a)},
               {cx + 40 * std::cos(a + 0.14f), cy + 40 * std::sin(a + 0.14f)}},
              spike);
  }
  c.Polygon({{4, 40}, {22, 56}, {4, 72}}, Darker(body, 0.2f));
  c.Circle(62, 56, 43, Darker(body, 0.3f));
  Lit(
      c, [](float x, float y) { return std::hypot(x - 62, y - 56) <= 41; }, body, 48, 40, 75);
  c.Ellipse(64, 78, 28, 14, Lighter(body, 0.5f));
  const float spots[][2] = {{44, 38}, {58, 30}, {36, 54}, {50, 50}, {72, 36}};
  for (const auto& s : spots) {
    c.Circle(s[0], s[1], 3.5f, Hex(0x8D6E63));
  }
  RotatedEllipse(c, 66, 66, 10, 5, 0.5f, Darker(body, 0.25f));
  Eye(c, 82, 46, 10);
  c.Circle(101, 62, 5, Hex(0xF48FB1));
  SaveFish(c, 4);
}

void Starfish() {
  Canvas c(110, 110);
  const Rgba body = Hex(0xFF7043);
  // The outline is a slightly larger star set 1 pixel lower than the lit one, so the dark edge is
  // heavier underneath.
  c.Polygon(StarPoints(55, 58, 53, 24, 5, -kPi / 2), Darker(body, 0.35f));
  c.Fill(
      [&](float x, float y) {
        const auto p = StarPoints(55, 57, 50, 22, 5, -kPi / 2);
        // Inside the star: a ray test against its edges.
        bool in = false;
        // `j` trails `i` and starts at the last corner, so the edge that closes the star is tested
        // too. An edge counts only if its ends lie on different sides of y, which also rules out
        // level edges and with them a division by zero. An odd number of edges to the right of the
        // point means it is inside.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
          if ((p[i].second > y) != (p[j].second > y) &&
              x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) +
                      p[i].first) {
            in = !in;
          }
        }
        return in;
      },
      [&](float x, float y) {
        const float d = std::hypot(x - 45, y - 45) / 60;
        return Mix(Lighter(body, 0.35f), body, std::min(1.0f, d * 1.4f));
      });
  // The arms start straight up and step by 72 degrees, matching the star's tips. Along an arm the
  // dots sit at 19, 28 and 37 from the middle and shrink from 2.7 to 1.7 as the arm narrows.
  for (int arm = 0; arm < 5; ++arm) {
    const float a = -kPi / 2 + static_cast<float>(arm) * 2 * kPi / 5;
    for (int k = 1; k <= 3; ++k) {
      const float r = 10 + static_cast<float>(k) * 9;
      c.Circle(55 + r * std::cos(a), 57 + r * std::sin(a), 3.2f - static_cast<float>(k) * 0.5f,
               Hex(0xFFE0B2));
    }
  }
  c.Circle(55, 57, 5, Hex(0xFFE0B2));
  SaveFish(c, 5);
}

void BlueTang() {
  Canvas c(150, 90);
  const Rgba blue = Hex(0x1E88E5);
  const Rgba navy = Hex(0x0D2C6B);
  const Rgba yellow = Hex(0xFDD835);
  // Tail and fins go first so that the body covers where they join it.
  c.Polygon({{118, 45}, {148, 18}, {142, 45}, {148, 72}}, Darker(yellow, 0.15f));
  c.Polygon({{22, 22}, {60, 6}, {104, 14}, {120, 34}}, navy);
  c.Polygon({{30, 70}, {70, 86}, {110, 76}, {118, 58}}, navy);
  c.Ellipse(68, 45, 58, 32, Darker(blue, 0.35f));
  Lit(
      c, [](float x, float y) { return InEllipse(x, y, 68, 45, 56, 30); }, blue, 45, 30, 90);
  // The dark mark along the back.
  c.Fill(
      [](float x, float y) {
        // The mark is a tilted ellipse with a smaller one cut out of it, leaving a hooked band.
        // The first test repeats the lit body's ellipse so the navy cannot spill over its outline;
        // change the two together.
        return InEllipse(x, y, 68, 45, 56, 30) && InEllipse(x, y, 78, 40, 38, 13, 0.08f) &&
               !InEllipse(x, y, 84, 46, 24, 7, 0.05f);
      },
      [&](float, float) { return navy; });
  RotatedEllipse(c, 54, 56, 12, 6, 0.4f, yellow);
  Eye(c, 28, 38, 8);
  c.Circle(12, 50, 3, navy);
  SaveFish(c, 6);
}

// --- The trash.

void BeerBottle() {
  Canvas c(140, 52);
  const Rgba glass = Hex(0x6D4C23, 0.95f);
  c.RoundRect(8, 8, 92, 36, 14, Darker(glass, 0.3f));
  // Set 2 pixels inside the darker shape on every side, which leaves that shape showing as an
  // outline.
  c.RoundRect(10, 10, 88, 32, 13, glass);
  c.Polygon({{96, 14}, {110, 19}, {110, 33}, {96, 38}}, glass);
  c.RoundRect(106, 18, 24, 16, 5, glass);
  c.RoundRect(126, 16, 10, 20, 3, Hex(0xFFC107));
  c.RoundRect(32, 12, 40, 28, 4, Hex(0xFFF3E0));
  c.RoundRect(36, 20, 32, 12, 3, Hex(0xE53935));
  // The shine goes on last and is mostly transparent, so it runs across glass and label alike.
  c.RoundRect(14, 13, 80, 5, 2.5f, {1, 1, 1, 0.35f});
  // The trash takes type numbers from 10000 up, apart from the creatures' 1 to 6; the number
  // becomes part of the file name, here fish_10000.png.
  SaveFish(c, 10000);
}

void Shoe() {
  Canvas c(130, 72);
  const Rgba leather = Hex(0x6D4C41);
  c.RoundRect(4, 54, 122, 14, 7, Hex(0x3E2723));
  c.Polygon({{8, 56}, {10, 18}, {30, 10}, {50, 22}, {78, 32}, {112, 38}, {124, 50}, {122, 58}},
            Darker(leather, 0.25f));
  Lit(
      c,
      [](float x, float y) {
        // The upper edge is level at 14 up to x = 30, then drops 0.3 for each pixel toward the
        // toe, reaching 35 at x = 100. Past that the last test lowers it further, to 48 at x =
        // 120, for a rounded toe; y = 55 is where the sole begins.
        return y <= 55 && y >= 14 + (x < 30 ? 0 : (x - 30) * 0.3f) && x >= 12 && x <= 120 &&
               !(x > 100 && y < 40 + (x - 100) * 0.4f);
      },
      leather, 40, 20, 90);
  c.Ellipse(30, 20, 17, 6, Hex(0x2E1B14));
  for (int k = 0; k < 3; ++k) {
    const float x = 52 + static_cast<float>(k) * 12;
    // Each lace starts 12 pixels further along and 3 lower than the one before, close to the slope
    // of the shoe's upper edge.
    Stroke(c, x, 26 + static_cast<float>(k) * 3, x + 8, 34 + static_cast<float>(k) * 3, 3,
           Hex(0xEFEBE9));
  }
  c.RoundRect(14, 46, 100, 4, 2, {1, 1, 1, 0.25f});
  SaveFish(c, 10001);
}

void PlasticBottle() {
  Canvas c(130, 52);
  const Rgba plastic = Hex(0x81D4FA, 0.8f);
  c.RoundRect(6, 8, 92, 36, 12, Darker(plastic, 0.25f));
  c.RoundRect(8, 10, 88, 32, 11, plastic);
  for (int k = 0; k < 4; ++k) {
    // The four ribs end at x = 43, short of the label that starts at 52.
    c.RoundRect(16 + static_cast<float>(k) * 8, 11, 3, 30, 1.5f, Lighter(plastic, 0.4f));
  }
  c.Polygon({{94, 12}, {108, 18}, {108, 34}, {94, 40}}, plastic);
  c.RoundRect(106, 16, 18, 20, 4, Hex(0x1565C0));
  c.RoundRect(52, 10, 30, 32, 3, Hex(0x66BB6A));
  c.RoundRect(56, 20, 22, 12, 3, kWhite);
  c.RoundRect(12, 13, 80, 4, 2, {1, 1, 1, 0.5f});
  SaveFish(c, 10002);
}

void SodaCan() {
  Canvas c(72, 100);
  const Rgba red = Hex(0xE53935);
  c.RoundRect(10, 10, 52, 84, 9, Darker(red, 0.3f));
  Lit(
      c,
      [](float x, float y) {
        // Dented near the middle of the right side.
        const bool dent = InEllipse(x, y, 62, 54, 9, 14);
        // The dent is left out of the lit body and filled separately below with a flat dark red.
        // Both places use the same ellipse, so a change to one needs the same change in the other,
        // or a gap or overlap appears.
        return x >= 12 && x <= 60 && y >= 12 && y <= 92 && !dent;
      },
      red, 24, 30, 80);
  c.Fill([](float x, float y) { return InEllipse(x, y, 62, 54, 9, 14) && x <= 60 && x >= 50; },
         [&](float, float) { return Darker(red, 0.35f); });
  c.Fill(
      [](float x, float y) {
        // A band 10 pixels tall whose middle swings between 44 and 60. One full wave takes about
        // 44 pixels, so the can's width of 48 shows little more than one.
        return x >= 12 && x <= 60 && std::fabs(y - (52 + 8 * std::sin(x / 7))) <= 5;
      },
      [](float, float) { return kWhite; });
  c.Ellipse(36, 12, 24, 7, Hex(0x90A4AE));
  c.Ellipse(36, 12, 20, 5, Hex(0xCFD8DC));
  c.RoundRect(30, 9, 12, 5, 2, Hex(0x78909C));
  c.Ellipse(36, 92, 24, 5, Hex(0x90A4AE));
  c.RoundRect(17, 18, 6, 68, 3, {1, 1, 1, 0.3f});
  SaveFish(c, 10003);
}

void TinCan() {
  Canvas c(100, 84);
  const Rgba tin = Hex(0xB0BEC5);
  c.RoundRect(12, 22, 76, 56, 6, Darker(tin, 0.3f));
  Lit(
      c, [](float x, float y) { return x >= 14 && x <= 86 && y >= 24 && y <= 76; }, tin, 30, 30,
      80);
  c.RoundRect(14, 36, 72, 28, 2, Hex(0xFFA726));
  // A fish on the label.
  c.Ellipse(48, 50, 14, 7, Hex(0x1E88E5));
  c.Polygon({{60, 50}, {70, 43}, {70, 57}}, Hex(0x1E88E5));
  c.Circle(42, 48, 1.6f, kWhite);
  // Short highlights from y = 24 to 34, above the label that begins at 36, suggest the ridges of
  // the metal.
  for (int k = 0; k < 5; ++k) {
    c.RoundRect(16 + static_cast<float>(k) * 15, 24, 2, 10, 1, {1, 1, 1, 0.35f});
  }
  // The outer ellipse is the rim; the smaller dark one inside it is the open mouth.
  c.Ellipse(50, 22, 38, 8, Darker(tin, 0.2f));
  c.Ellipse(50, 22, 34, 6, Hex(0x5D4037));
  // The lid, bent up on its hinge.
  c.Polygon({{18, 18}, {30, 2}, {84, 2}, {80, 16}}, Lighter(tin, 0.2f));
  c.Polygon({{24, 15}, {33, 5}, {78, 5}, {75, 13}}, Lighter(tin, 0.45f));
  SaveFish(c, 10004);
}

// --- The beach's own pieces.

// The sand of one layer, the size of the screen: fine grains and faint ripples on the colour of
// the sand cells, tinted darker for deeper layers.
void Sand() {
  Canvas c(750, 1334);
  const Rgba sand = Hex(0xFDF7B9);
  const Rgba grainDark = Hex(0xD8C889);
  const Rgba grainLight = Hex(0xFFFDF0);
  c.Fill([](float, float) { return true; },
         [&](float x, float y) {
           const int px = static_cast<int>(x), py = static_cast<int>(y);
           // Runs from 0 to 1 and back about every 163 pixels downward, with the lines bent
           // sideways by the inner sine. Squaring it below narrows the dark bands, and they stay
           // faint: at most 0.8 of the way to a sand only 0.06 darker.
           const float ripple = 0.5f + 0.5f * std::sin((y + 18 * std::sin(x / 70)) / 26);
           Rgba color = Mix(sand, Darker(sand, 0.06f), ripple * ripple * 0.8f);
           // Halving the coordinates gives a 2 by 2 block of pixels one value, so grains are 2
           // pixels wide. About 5 in 100 blocks turn dark and 3.5 in 100 light.
           const float h = Hash(px / 2, py / 2, 7);
           if (h < 0.05f) {
             color = Mix(color, grainDark, 0.7f);
           } else if (h > 0.965f) {
             color = Mix(color, grainLight, 0.8f);
           }
           return color;
         });
  Save(c, "sand");
}

// A sand cell seen from above: a hexagon with a corner up, white so that its tint gives its
// colour, a soft rim and a few grains.
void Cell() {
  Canvas c(200, 200);
  const float r = 100;
  // `inset` shortens the distance to the corners. The full hexagon, 200 tall and about 173 wide,
  // is the grey rim; the one inset by 7 covers all but that rim in white.
  auto hexagon = [=](float inset) {
    std::vector<std::pair<float, float>> p;
    for (int k = 0; k < 6; ++k) {
      const float a = -kPi / 2 + static_cast<float>(k) * kPi / 3;
      p.emplace_back(100 + (r - inset) * std::cos(a), 100 + (r - inset) * std::sin(a));
    }
    return p;
  };
  c.Polygon(hexagon(0), Hex(0xE2E2E2));
  c.Polygon(hexagon(7), kWhite);
  c.Fill(
      [&](float x, float y) {
        // Blocks of 3 by 3 pixels, about 5 in 100 of them. The limit of 80 keeps grains off the
        // rim: the sides of the white hexagon come no nearer to the middle than 93 * cos(30
        // degrees), about 80.5.
        return Hash(static_cast<int>(x) / 3, static_cast<int>(y) / 3, 11) < 0.05f &&
               std::hypot(x - 100, y - 100) < 80;
      },
      [](float, float) { return Hex(0xEDEDED); });
  Save(c, "grid");
}

void Holes() {
  Canvas disc(120, 120);
  disc.Circle(60, 60, 60, kWhite);
  Save(disc, "hole");
  // The shadow round a hole's edge: dark at the edge, fading outward. Its inside is cut away
  // with the hole.
  Canvas rim(128, 128);
  rim.Fill([](float x, float y) { return std::hypot(x - 64, y - 64) <= 64; },
           [](float x, float y) {
             const float d = std::hypot(x - 64, y - 64) / 64;
             // Full strength up to 0.86 of the radius, then a straight fade to nothing at the
             // edge: at 0.93 the opacity is 0.21, half of 0.42. Past the edge the formula goes
             // negative, which the maximum below turns into 0.
             const float a = d < 0.86f ? 0.42f : 0.42f * (1 - d) / 0.14f;
             return Rgba{0.35f, 0.27f, 0.1f, std::max(0.0f, a)};
           });
  Save(rim, "holeRim");
}

void DigSpot() {
  Canvas c(100, 100);
  c.Ellipse(50, 74, 44, 16, Hex(0xCDB877, 0.6f));
  // The heap is an ellipse cut off at y = 80, which gives it a flat base on the shadow painted
  // before it.
  Lit(
      c, [](float x, float y) { return InEllipse(x, y, 50, 68, 40, 18) && y <= 80; }, Hex(0xEAD99A),
      40, 58, 60);
  // A shell's edge peeking out.
  Arc(c, 56, 66, 0, 12, -kPi, 0, Hex(0xFF8A65));
  // Five ribs fan out from the shell's hinge, from -1 to 1 radian off straight up. Because the
  // angle is measured from the vertical, sine goes with x and cosine with y. Their length of 11
  // keeps them within the shell's radius of 12.
  for (int k = -2; k <= 2; ++k) {
    Stroke(c, 56, 66, 56 + 11 * std::sin(static_cast<float>(k) * 0.5f),
           66 - 11 * std::cos(static_cast<float>(k) * 0.5f), 1.5f, Hex(0xE0694A));
  }
  // Centre and outer radius. Inner corners at only 0.28 of that radius make thin four-pointed
  // glints, with one tip straight up.
  const float sparkles[][3] = {{28, 30, 11}, {70, 22, 8}, {80, 48, 6}};
  for (const auto& s : sparkles) {
    c.Polygon(StarPoints(s[0], s[1], s[2], s[2] * 0.28f, 4, -kPi / 2), Hex(0xFFF59D));
  }
  Save(c, "buried");
}

void PickableMark() {
  Canvas c(140, 140);
  c.Fill(
      [](float x, float y) {
        const float d = std::hypot(x - 70, y - 70);
        return d >= 44 && d <= 70;
      },
      [](float x, float y) {
        const float d = std::hypot(x - 70, y - 70);
        // The glow peaks at 56 from the middle and fades evenly over 14 pixels. At 63 the opacity
        // is 0.45 and at the outer edge, 70, it is 0; the inner edge at 44 cuts it off at about
        // 0.13.
        const float t = std::fabs(d - 56) / 14;
        return Rgba{1, 0.93f, 0.35f, 0.9f * std::max(0.0f, 1 - t)};
      });
  Save(c, "pickable");
}

void Tank() {
  // The tank is painted from back to front: water, sand, stones, weed, bubbles, the shine of the
  // glass, and at last the frame. Moving a step changes what covers what.
  Canvas c(600, 440);
  const Rgba wood = Hex(0x8D6E63);
  // Glass and water: lighter at the top, deeper at the bottom.
  c.Fill([](float x, float y) { return x >= 12 && x <= 588 && y >= 22 && y <= 404; },
         [](float, float y) {
           // 382 is the height of the water, 404 - 22, so `t` runs from 0 at the surface to 1 at
           // the bottom. All three numbers must change together.
           const float t = (y - 22) / 382;
           return Mix(Hex(0xB3E5FC, 0.92f), Hex(0x0288D1, 0.95f), t);
         });
  c.Fill([](float x, float y) { return x >= 12 && x <= 588 && y >= 22 && y <= 46; },
         [](float, float) {
           return Rgba{1, 1, 1, 0.35f};
         });
  // The sand bottom with stones and weed.
  c.Fill(
      [](float x, float y) {
        // The top of the sand waves between 338 and 362, so stones and weed rooted near 370 to 390
        // stand in it.
        return x >= 12 && x <= 588 && y <= 404 && y >= 350 + 12 * std::sin(x / 45);
      },
      [](float x, float y) {
        return Hash(static_cast<int>(x) / 2, static_cast<int>(y) / 2, 3) < 0.06f ? Hex(0xD8C889)
                                                                                 : Hex(0xF3E5AB);
      });
  const float stones[][3] = {{90, 380, 26}, {128, 388, 16}, {470, 384, 30}, {520, 392, 18}};
  for (const auto& s : stones) {
    // A stone's ellipse is flattened to 0.6 of its width, and its light point moves with its size,
    // so big and small stones are lit alike.
    Lit(
        c, [=](float x, float y) { return InEllipse(x, y, s[0], s[1], s[2], s[2] * 0.6f); },
        Hex(0x90A4AE), s[0] - s[2] * 0.4f, s[1] - s[2] * 0.4f, s[2] * 2);
  }
  const float weeds[][3] = {{48, 370, 150}, {66, 376, 110}, {540, 372, 170}, {560, 380, 120}};
  for (const auto& w : weeds) {
    const float bx = w[0], by = w[1], h = w[2];
    c.Fill(
        [=](float x, float y) {
          // Rejects heights beyond the weed first, so that `t` below stays between 0 at the root
          // and 1 at the tip.
          if (y > by || y < by - h) {
            return false;
          }
          const float t = (by - y) / h;
          // The sway is zero at the root, which keeps the weed planted at its x while the rest
          // bends by up to 10 pixels. The blade narrows from 14 pixels wide at the root to 2.8 at
          // the tip.
          const float centre = bx + 10 * std::sin(t * 7);
          return std::fabs(x - centre) <= 7 * (1 - t * 0.8f);
        },
        [](float, float y) { return Mix(Hex(0x2E7D32), Hex(0x66BB6A), (404 - y) / 200); });
  }
  const float bubbles[][3] = {{300, 90, 9}, {318, 140, 6}, {292, 180, 11}, {420, 120, 7}};
  for (const auto& b : bubbles) {
    // Only the outer 2.2 pixels are painted, so the water shows through the bubble. The small disc
    // after it is a glint toward the upper left, placed and sized by the bubble's radius.
    c.Fill(
        [=](float x, float y) {
          const float d = std::hypot(x - b[0], y - b[1]);
          return d <= b[2] && d >= b[2] - 2.2f;
        },
        [](float, float) {
          return Rgba{1, 1, 1, 0.8f};
        });
    c.Circle(b[0] - b[2] * 0.35f, b[1] - b[2] * 0.35f, b[2] * 0.25f, {1, 1, 1, 0.8f});
  }
  // The glass's shine and the wooden frame.
  c.Polygon({{60, 60}, {110, 60}, {40, 330}, {12, 330}, {12, 200}}, {1, 1, 1, 0.18f});
  // The frame comes last because it hides the edges of the glass: the top board covers the start
  // of the water at 22, the bottom one its end at 404, and the side posts the borders at 12 and
  // 588. A narrower frame would leave those edges bare.
  c.RoundRect(0, 0, 600, 26, 10, Darker(wood, 0.2f));
  c.RoundRect(0, 0, 600, 20, 10, wood);
  c.RoundRect(0, 400, 600, 40, 12, Darker(wood, 0.25f));
  c.RoundRect(0, 400, 600, 32, 12, wood);
  c.RoundRect(20, 406, 560, 6, 3, Lighter(wood, 0.3f));
  c.RoundRect(0, 20, 14, 384, 4, Darker(wood, 0.1f));
  c.RoundRect(586, 20, 14, 384, 4, Darker(wood, 0.1f));
  Save(c, "tank");
}

void EditButton() {
  Canvas c(80, 80);
  const Rgba face = Hex(0x29B6F6);
  // A dark disc slightly larger and 3 pixels lower than the face shows mostly below it, which
  // makes the button look raised.
  c.Circle(40, 42, 37, Darker(face, 0.3f));
  c.Circle(40, 39, 36, face);
  // A pencil, point to the lower left.
  c.Polygon({{24, 56}, {28, 44}, {52, 20}, {60, 28}, {36, 52}}, kWhite);
  // The bare wood lies over the end of the white pencil. The ink point after it ends exactly on
  // the wood's two long edges, 3/8 of the way up from the tip, so moving the tip means working out
  // those points again.
  c.Polygon({{24, 56}, {28, 44}, {36, 52}}, Hex(0xFFE0B2));
  c.Polygon({{24, 56}, {25.5f, 51.5f}, {28.5f, 54.5f}}, kInk);
  c.Polygon({{52, 20}, {56, 16}, {64, 24}, {60, 28}}, Hex(0xEF9A9A));
  Save(c, "edit");
}

// The cover of a variant not caught yet: a question mark on a dark badge.
void Cover() {
  Canvas c(70, 70);
  c.Circle(35, 35, 33, {0.2f, 0.14f, 0.1f, 0.75f});
  c.Circle(35, 35, 29, {0.33f, 0.24f, 0.18f, 0.75f});
  Arc(c, 35, 27, 7, 14, -3.3f, 1.2f, kWhite);
  // The stem is 7 wide and centred on x = 35, the same thickness as the curve above it, which lies
  // between radii 7 and 14 around the same x.
  c.RoundRect(31.5f, 34, 7, 10, 2.5f, kWhite);
  c.Circle(35, 51, 4.5f, kWhite);
  Save(c, "cover");
}

}  // namespace

// The folder and the count must be set before the first picture, since the save functions use
// them; resetting the count lets a second call report only its own failures. The pictures do not
// depend on one another, so their order is free, but the shared state means that two calls must
// not run at the same time.
int MakeBeachArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  Scallop();
  HermitCrab();
  Crab();
  Pufferfish();
  Starfish();
  BlueTang();
  BeerBottle();
  Shoe();
  PlasticBottle();
  SodaCan();
  TinCan();
  Sand();
  Cell();
  Holes();
  DigSpot();
  PickableMark();
  Tank();
  EditButton();
  Cover();
  return failures;
}

}  // namespace art
