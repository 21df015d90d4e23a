// The art of the mail, news, settings, gift-code and rating panels, in the frame's style: flat
// rounded shapes lit from the upper left, a darker lower edge for depth. The mail and news
// panels reuse the home screen's envelope and megaphone for their rows.
#include "tools/art_generator/panels_b_art.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/PanelsB" / (name + ".png"), &failures);
}

// A row card: a soft rim, a face and a band of light at the top, corners of 26 kept by the
// nine-slice border the panels give it.
void RowCard(const std::string& name, Rgba face, Rgba accent) {
  Canvas c(160, 120);
  c.RoundRect(0, 3, 160, 117, 26, Darker(face, 0.25f));
  c.RoundRect(0, 0, 160, 114, 26, Darker(face, 0.08f));
  c.RoundRect(4, 4, 152, 106, 22, face);
  c.RoundRect(4, 4, 12, 106, 6, accent);
  c.RoundRect(26, 10, 108, 8, 4, {1, 1, 1, 0.55f});
  Save(c, name);
}

void MakeRows() {
  RowCard("mailRow", Hex(0xFFF8EC), Hex(0xE57373));
  RowCard("newsRow", Hex(0xF1F8FF), Hex(0xFF8A65));
}

// The body of a mail or a news item: a sheet of letter paper with a soft edge, corners of 24.
void MakePaper() {
  Canvas c(120, 120);
  c.RoundRect(0, 0, 120, 120, 24, Hex(0xE6CFA7));
  c.RoundRect(4, 4, 112, 112, 20, Hex(0xFFFDF6));
  c.RoundRect(8, 8, 104, 10, 5, {1, 1, 1, 0.7f});
  Save(c, "paper");
}

// The settings rows' icons, 72 x 72.
void MakeSettingIcons() {
  {  // Music: a pair of joined notes.
    Canvas c(72, 72);
    const Rgba ink = Hex(0x7E57C2);
    c.Polygon({{26, 14}, {60, 6}, {60, 16}, {26, 24}}, ink);
    c.RoundRect(24, 14, 5, 40, 2, ink);
    c.RoundRect(56, 6, 5, 40, 2, ink);
    c.Ellipse(20, 54, 10, 8, ink);
    c.Ellipse(52, 46, 10, 8, ink);
    c.Ellipse(17, 51, 4, 2.5f, Lighter(ink, 0.5f));
    Save(c, "iconMusic");
  }
  {  // Sound effects: a speaker with two waves.
    Canvas c(72, 72);
    const Rgba ink = Hex(0x29B6F6);
    c.RoundRect(8, 26, 16, 20, 3, Darker(ink, 0.2f));
    c.Polygon({{22, 26}, {40, 10}, {40, 62}, {22, 46}}, ink);
    for (int k = 0; k < 2; ++k) {
      const float r = 14 + 10 * static_cast<float>(k);
      c.Fill(
          [=](float x, float y) {
            const float d = std::hypot(x - 40, y - 36);
            return x > 44 && d <= r + 2.5f && d >= r - 2.5f && std::abs(y - 36) < r * 0.75f;
          },
          [=](float, float) { return ink; });
    }
    Save(c, "iconSound");
  }
  {  // Account centre: a head and shoulders in a ring.
    Canvas c(72, 72);
    const Rgba ink = Hex(0x43A047);
    c.Circle(36, 36, 32, Lighter(ink, 0.75f));
    c.Circle(36, 27, 11, ink);
    c.Fill(
        [](float x, float y) {
          const float dx = (x - 36) / 20, dy = (y - 58) / 16;
          return dx * dx + dy * dy <= 1 && std::hypot(x - 36, y - 36) <= 31;
        },
        [=](float, float) { return ink; });
    Save(c, "iconAccount");
  }
  {  // Gift codes: a small wrapped box.
    Canvas c(72, 72);
    const Rgba box = Hex(0xE53935);
    c.RoundRect(10, 30, 52, 34, 5, box);
    c.RoundRect(6, 22, 60, 12, 4, Darker(box, 0.15f));
    c.RoundRect(32, 22, 8, 42, 2, Hex(0xFFC107));
    c.Ellipse(27, 17, 9, 6, Hex(0xFFC107));
    c.Ellipse(45, 17, 9, 6, Hex(0xFFC107));
    c.Circle(36, 20, 4, Darker(Hex(0xFFC107), 0.2f));
    Save(c, "iconGift");
  }
  {  // The chat group: two speech bubbles.
    Canvas c(72, 72);
    const Rgba back = Hex(0x1E88E5);
    const Rgba front = Hex(0x26C6DA);
    c.RoundRect(6, 8, 40, 28, 12, back);
    c.Polygon({{14, 32}, {24, 32}, {12, 44}}, back);
    c.RoundRect(26, 28, 40, 28, 12, front);
    c.Polygon({{52, 52}, {60, 52}, {62, 64}}, front);
    for (int k = 0; k < 3; ++k) {
      c.Circle(36 + 10 * static_cast<float>(k), 42, 2.6f, kWhite);
    }
    Save(c, "iconGroup");
  }
}

// The official account's QR code: finder squares in three corners and modules drawn from a
// fixed sequence (a picture to scan from a screenshot, not a code that leads anywhere).
void MakeQrCode() {
  constexpr int kModules = 29;
  constexpr float kSize = 8;
  constexpr float kMargin = 16;
  const float side = kMargin * 2 + kModules * kSize;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  c.RoundRect(0, 0, side, side, 18, kWhite);
  const Rgba ink = Hex(0x2E3B2F);
  auto finder = [](int x, int y, int fx, int fy) {
    return x >= fx && x < fx + 7 && y >= fy && y < fy + 7;
  };
  uint32_t state = 20240611u;
  for (int y = 0; y < kModules; ++y) {
    for (int x = 0; x < kModules; ++x) {
      state = state * 1664525u + 1013904223u;
      const bool inFinder =
          finder(x, y, 0, 0) || finder(x, y, kModules - 7, 0) || finder(x, y, 0, kModules - 7);
      const bool nearFinder =
          (x < 8 && y < 8) || (x >= kModules - 8 && y < 8) || (x < 8 && y >= kModules - 8);
      const bool centre = std::abs(x - kModules / 2) <= 3 && std::abs(y - kModules / 2) <= 3;
      if (inFinder || nearFinder || centre) {
        continue;
      }
      if ((state >> 16) % 5 < 2) {
        c.RoundRect(kMargin + static_cast<float>(x) * kSize,
                    kMargin + static_cast<float>(y) * kSize, kSize, kSize, 1.5f, ink);
      }
    }
  }
  for (const auto& [fx, fy] :
       {std::pair{0, 0}, std::pair{kModules - 7, 0}, std::pair{0, kModules - 7}}) {
    const float x = kMargin + static_cast<float>(fx) * kSize;
    const float y = kMargin + static_cast<float>(fy) * kSize;
    c.RoundRect(x, y, 7 * kSize, 7 * kSize, 6, ink);
    c.RoundRect(x + kSize, y + kSize, 5 * kSize, 5 * kSize, 4, kWhite);
    c.RoundRect(x + 2 * kSize, y + 2 * kSize, 3 * kSize, 3 * kSize, 3, ink);
  }
  // The farm's leaf in the middle.
  const float mid = side / 2;
  c.RoundRect(mid - 24, mid - 24, 48, 48, 10, kWhite);
  c.RoundRect(mid - 20, mid - 20, 40, 40, 8, Hex(0x43A047));
  c.Polygon({{mid - 10, mid + 12}, {mid - 4, mid - 12}, {mid + 12, mid - 14}, {mid + 8, mid + 4}},
            Hex(0xC5E1A5));
  Save(c, "qrCode");
}

// The players' chat group abroad: a speech bubble with three dots and a sprout on its edge.
void MakeChatBubble() {
  Canvas c(220, 190);
  const Rgba face = Hex(0xFF8A65);
  c.RoundRect(10, 34, 200, 120, 50, Darker(face, 0.3f));
  c.RoundRect(10, 28, 200, 120, 50, face);
  c.Polygon({{60, 140}, {104, 140}, {54, 184}}, face);
  for (int k = 0; k < 3; ++k) {
    c.Circle(70 + 40 * static_cast<float>(k), 88, 12, kWhite);
  }
  c.RoundRect(40, 40, 140, 16, 8, {1, 1, 1, 0.25f});
  c.RoundRect(155, 6, 6, 30, 3, Hex(0x558B2F));
  c.Polygon({{158, 18}, {136, 4}, {132, 16}, {146, 24}}, Hex(0x7CB342));
  c.Polygon({{158, 14}, {178, 0}, {186, 12}, {170, 20}}, Hex(0x8BC34A));
  Save(c, "chatBubble");
}

// The weekly gift: a big wrapped box with a bow.
void MakeGiftBox() {
  Canvas c(200, 200);
  const Rgba box = Hex(0xE53935);
  const Rgba ribbon = Hex(0xFFC107);
  c.Ellipse(100, 186, 80, 10, {0, 0, 0, 0.15f});
  c.RoundRect(30, 90, 140, 92, 12, Darker(box, 0.15f));
  c.RoundRect(30, 86, 140, 90, 12, box);
  c.RoundRect(20, 62, 160, 34, 10, Darker(box, 0.25f));
  c.RoundRect(20, 58, 160, 32, 10, Lighter(box, 0.1f));
  c.RoundRect(88, 58, 24, 122, 4, ribbon);
  c.Ellipse(72, 42, 30, 18, ribbon);
  c.Ellipse(128, 42, 30, 18, ribbon);
  c.Ellipse(72, 42, 16, 8, Darker(ribbon, 0.25f));
  c.Ellipse(128, 42, 16, 8, Darker(ribbon, 0.25f));
  c.Circle(100, 50, 12, Darker(ribbon, 0.15f));
  c.RoundRect(40, 64, 60, 8, 4, {1, 1, 1, 0.35f});
  Save(c, "giftBox");
}

// The rating prompt: five stars on an arc, the middle one largest.
void MakeRateStars() {
  Canvas c(420, 150);
  const Rgba gold = Hex(0xFFC107);
  for (int k = 0; k < 5; ++k) {
    const float t = static_cast<float>(k - 2);
    const float x = 210 + t * 80;
    const float y = 70 + t * t * 8;
    const float r = 40 - std::abs(t) * 5;
    Star(c, x, y + 4, r, r * 0.45f, Darker(gold, 0.3f));
    Star(c, x, y, r, r * 0.45f, gold);
    Star(c, x - r * 0.12f, y - r * 0.15f, r * 0.45f, r * 0.2f, Lighter(gold, 0.45f));
  }
  Save(c, "rateStars");
}

}  // namespace

int MakePanelsBArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  MakeRows();
  MakePaper();
  MakeSettingIcons();
  MakeQrCode();
  MakeChatBubble();
  MakeGiftBox();
  MakeRateStars();
  return failures;
}

}  // namespace art
