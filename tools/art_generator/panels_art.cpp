// The art of the tree, boost, shop and mission panels, in the style of the frame: flat rounded
// shapes lit from the upper left, a darker lower edge for depth.
#include "tools/art_generator/panels_art.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

const Rgba kCream = Hex(0xFFF8EC);
const Rgba kTan = Hex(0xE2C290);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/Panels" / (name + ".png"), &failures);
}

// A line of the given width from (x0, y0) to (x1, y1), with square ends.
void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgba color) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::hypot(dx, dy);
  const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
  c.Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
            color);
}

void MakeFrames() {
  // A grid cell's card: a tan rim around a cream face, corners kept by the nine-slice border.
  Canvas card(160, 180);
  card.RoundRect(0, 5, 160, 175, 30, Darker(kTan, 0.3f));
  card.RoundRect(0, 0, 160, 172, 30, kTan);
  card.RoundRect(7, 7, 146, 158, 24, kCream);
  card.RoundRect(20, 12, 120, 10, 5, {1, 1, 1, 0.7f});
  Save(card, "card");

  // A list row: lighter than the panel, with a soft rim.
  Canvas row(160, 110);
  row.RoundRect(0, 4, 160, 106, 26, Darker(kTan, 0.25f));
  row.RoundRect(0, 0, 160, 103, 26, Hex(0xEFD9B4));
  row.RoundRect(5, 5, 150, 93, 22, kCream);
  Save(row, "row");

  // The summary row stands apart in a warmer tone.
  Canvas rowGold(160, 110);
  rowGold.RoundRect(0, 4, 160, 106, 26, Darker(Hex(0xFFB74D), 0.3f));
  rowGold.RoundRect(0, 0, 160, 103, 26, Hex(0xFFB74D));
  rowGold.RoundRect(5, 5, 150, 93, 22, Hex(0xFFF3D6));
  Save(rowGold, "rowGold");

  // What covers a locked upgrade's button.
  Canvas cover(160, 100);
  cover.RoundRect(0, 0, 160, 100, 28, {0.24f, 0.15f, 0.1f, 0.9f});
  cover.RoundRect(4, 4, 152, 30, 14, {1, 1, 1, 0.08f});
  Save(cover, "lockCover");

  // The pill behind a count (purchases left, ripe fruits).
  Canvas pill(100, 44);
  pill.RoundRect(0, 0, 100, 44, 22, Hex(0x8D6E63));
  pill.RoundRect(3, 3, 94, 38, 19, Hex(0xFFFDF7));
  Save(pill, "pill");
}

void MakeSmallIcons() {
  Canvas slot(64, 64);
  Star(slot, 32, 34, 29, Hex(0xBCAAA4));
  Star(slot, 32, 34, 22, Hex(0xD7CCC8));
  Save(slot, "starEmpty");

  Canvas clock(56, 56);
  clock.Circle(28, 29, 26, Darker(kBrown, 0.2f));
  clock.Circle(28, 28, 25, kBrown);
  clock.Circle(28, 28, 20, kWhite);
  Line(clock, 28, 28, 28, 14, 4, kBrown);
  Line(clock, 28, 28, 38, 32, 4, kBrown);
  clock.Circle(28, 28, 3, Hex(0xE53935));
  Save(clock, "clock");
}

// The sand glass of fast time: two bulbs between wooden caps, the sand running down.
void DrawHourglass(Canvas& c, float cx, float cy, float s) {
  const Rgba wood = Hex(0xA1693D);
  const Rgba glass = {0.75f, 0.92f, 1, 0.85f};
  const Rgba sand = Hex(0xFFC107);
  const float w = 0.55f * s, h = 0.8f * s;
  c.Polygon({{cx - w, cy - h}, {cx + w, cy - h}, {cx + 0.08f * s, cy}, {cx - 0.08f * s, cy}},
            glass);
  c.Polygon({{cx - 0.08f * s, cy}, {cx + 0.08f * s, cy}, {cx + w, cy + h}, {cx - w, cy + h}},
            glass);
  c.Polygon({{cx - w * 0.55f, cy - h * 0.45f},
             {cx + w * 0.55f, cy - h * 0.45f},
             {cx + 0.06f * s, cy},
             {cx - 0.06f * s, cy}},
            sand);
  c.RoundRect(cx - 0.03f * s, cy, 0.06f * s, h * 0.7f, 0.02f * s, sand);
  c.Polygon({{cx - w * 0.75f, cy + h}, {cx, cy + h * 0.55f}, {cx + w * 0.75f, cy + h}}, sand);
  c.Ellipse(cx - w * 0.45f, cy - h * 0.7f, w * 0.1f, h * 0.16f, {1, 1, 1, 0.55f});
  for (float y : {cy - h - 0.12f * s, cy + h}) {
    c.RoundRect(cx - w - 0.12f * s, y + 0.02f * s, 2 * w + 0.24f * s, 0.12f * s, 0.05f * s,
                Darker(wood, 0.3f));
    c.RoundRect(cx - w - 0.12f * s, y, 2 * w + 0.24f * s, 0.12f * s, 0.05f * s, wood);
  }
}

void DrawCoin(Canvas& c, float cx, float cy, float r) {
  c.Circle(cx, cy + r * 0.08f, r, Hex(0xC99700));
  c.ShadedCircle(cx, cy, r * 0.9f, Hex(0xFFC107));
  c.RoundRect(cx - r * 0.12f, cy - r * 0.45f, r * 0.24f, r * 0.9f, r * 0.1f, Hex(0xC99700));
}

void DrawBolt(Canvas& c, float cx, float cy, float r, Rgba color) {
  c.Polygon({{cx + r * 0.2f, cy - r},
             {cx - r * 0.6f, cy + r * 0.15f},
             {cx - r * 0.05f, cy + r * 0.15f},
             {cx - r * 0.25f, cy + r},
             {cx + r * 0.6f, cy - r * 0.2f},
             {cx + r * 0.05f, cy - r * 0.2f}},
            color);
}

// The six global upgrades, each on a coloured disc: fruit value, fast time, ripening, automatic
// harvest, energy and steps.
void MakeUpgradeIcons() {
  const unsigned discs[] = {0xFFB300, 0x29B6F6, 0x66BB6A, 0xAB47BC, 0x26A69A, 0xEF5350};
  for (int type = 1; type <= 6; ++type) {
    Canvas c(96, 96);
    const Rgba disc = Hex(discs[type - 1]);
    c.Circle(48, 50, 45, Darker(disc, 0.3f));
    c.Circle(48, 47, 44, disc);
    c.Circle(48, 47, 37, Lighter(disc, 0.35f));
    switch (type) {
      case 1:  // a coin with a rising arrow
        DrawCoin(c, 42, 52, 22);
        c.Polygon({{70, 20}, {82, 36}, {74, 36}, {74, 50}, {66, 50}, {66, 36}, {58, 36}},
                  Hex(0x43A047));
        break;
      case 2:
        DrawHourglass(c, 48, 48, 34);
        break;
      case 3: {  // a sprout beside a small clock
        c.RoundRect(30, 40, 6, 34, 3, Hex(0x558B2F));
        c.Ellipse(22, 40, 12, 6, Hex(0x7CB342));
        c.Ellipse(44, 34, 12, 6, Hex(0x8BC34A));
        c.Circle(62, 56, 18, kBrown);
        c.Circle(62, 56, 14, kWhite);
        Line(c, 62, 56, 62, 46, 3, kBrown);
        Line(c, 62, 56, 69, 59, 3, kBrown);
        break;
      }
      case 4: {  // a basket of fruit
        c.Circle(36, 44, 11, Hex(0xE53935));
        c.Circle(56, 42, 11, Hex(0xFDD835));
        c.Circle(46, 36, 10, Hex(0x7B3FA0));
        c.Polygon({{20, 50}, {76, 50}, {68, 76}, {28, 76}}, Hex(0x8D5A2B));
        for (float x : {32.0f, 44.0f, 56.0f}) {
          Line(c, x, 52, x + 2, 74, 3, Hex(0xA1693D));
        }
        c.RoundRect(18, 46, 60, 8, 4, Hex(0xA1693D));
        break;
      }
      case 5:
        DrawBolt(c, 48, 48, 30, Hex(0xFFEB3B));
        break;
      default: {  // two footprints
        for (int k = 0; k < 2; ++k) {
          const float x = k == 0 ? 36 : 60, y = k == 0 ? 58 : 40;
          c.Ellipse(x, y, 9, 13, kWhite);
          for (int t = 0; t < 3; ++t) {
            c.Circle(x - 6 + static_cast<float>(t) * 6, y - 17, 3.2f, kWhite);
          }
        }
        break;
      }
    }
    Save(c, "upgrade" + std::to_string(type));
  }
}

void MakeIllustrations() {
  Canvas glass(220, 220);
  glass.Circle(110, 114, 100, {1, 1, 1, 0.35f});
  DrawHourglass(glass, 110, 112, 110);
  Save(glass, "hourglass");

  // The offline report: a crescent moon among stars.
  Canvas moon(200, 200);
  moon.Fill(
      [](float x, float y) {
        return std::hypot(x - 100, y - 104) <= 70 && std::hypot(x - 134, y - 82) > 58;
      },
      [](float x, float y) {
        const float d = std::hypot(x - 70, y - 80) / 120;
        return Mix(Hex(0xFFF59D), Hex(0xFBC02D), std::min(1.0f, d));
      });
  Star(moon, 150, 130, 14, Hex(0xFFEE58));
  Star(moon, 170, 60, 9, Hex(0xFFF59D));
  Star(moon, 40, 40, 8, Hex(0xFFF59D));
  Save(moon, "moon");
}

}  // namespace

int MakePanelsArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  MakeFrames();
  MakeSmallIcons();
  MakeUpgradeIcons();
  MakeIllustrations();
  return failures;
}

}  // namespace art
