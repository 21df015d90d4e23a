// The SDK's art, in the style of the start scene: flat rounded shapes, a darker lower edge for
// depth and a soft highlight on top. Each frame, box and button is drawn at the size it is shown
// at, so no corner is stretched.
#include "tools/art_generator/sdk_art.h"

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
const Rgba kGreen = Hex(0x4CAF50);
const Rgba kGray = Hex(0x9E9E9E);
const Rgba kOrange = Hex(0xFF9800);
const Rgba kRed = Hex(0xE53935);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/SDK" / (name + ".png"), &failures);
}

// A panel frame: a brown rim around a cream face, with a light band under the top edge and,
// on the panels, leaves in the two upper corners.
void MakeFrame(const std::string& name, int w, int h, bool leaves) {
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  c.RoundRect(0, 6, fw, fh - 6, 30, Darker(kBrown, 0.35f));
  c.RoundRect(0, 0, fw, fh - 6, 30, kBrown);
  c.RoundRect(8, 8, fw - 16, fh - 22, 24, kCream);
  c.RoundRect(20, 18, fw - 40, 16, 8, {1, 1, 1, 0.6f});
  if (leaves) {
    for (float side : {1.0f, -1.0f}) {
      const float x = side > 0 ? 34 : fw - 34;
      c.Ellipse(x, 34, 20, 11, Hex(0x7CB342));
      c.Ellipse(x + 14 * side, 46, 14, 8, Hex(0x558B2F));
    }
  }
  Save(c, name);
}

// A raised button: a darker base under the face and a highlight band.
void MakeButton(const std::string& name, int w, int h, Rgba face, Rgba rim) {
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float r = std::min(fh / 2 - 2, 30.0f);
  c.RoundRect(0, 5, fw, fh - 5, r, Darker(rim, 0.3f));
  c.RoundRect(0, 0, fw, fh - 5, r, rim);
  c.RoundRect(4, 4, fw - 8, fh - 13, r - 4, face);
  c.RoundRect(14, 8, fw - 28, (fh - 13) * 0.3f, (fh - 13) * 0.15f, {1, 1, 1, 0.25f});
  Save(c, name);
}

void MakeInput(int w) {
  Canvas c(w, 84);
  const float fw = static_cast<float>(w);
  c.RoundRect(0, 0, fw, 84, 20, Hex(0xD7B99A));
  c.RoundRect(3, 3, fw - 6, 78, 17, kWhite);
  c.RoundRect(8, 6, fw - 16, 10, 5, Hex(0xF3E9DF));
  Save(c, "input" + std::to_string(w));
}

// A round button with a mark drawn over it.
template <class Mark>
void MakeRound(const std::string& name, int size, Rgba face, Mark mark) {
  Canvas c(size, size);
  const float h = static_cast<float>(size) / 2;
  c.Circle(h, h + 2, h - 1, Darker(face, 0.3f));
  c.Circle(h, h, h - 3, face);
  c.Ellipse(h, h * 0.55f, h * 0.55f, h * 0.22f, {1, 1, 1, 0.22f});
  mark(c, h);
  Save(c, name);
}

// An arrow pointing left (dir -1) or right (dir 1) around the centre: a shaft from the tail
// and a head at the tip.
void Arrow(Canvas& c, float h, float dir, Rgba color) {
  const float s = h * 0.42f;
  const float tail = h - dir * s, neck = h + dir * s * 0.2f, tip = h + dir * s;
  c.Polygon({{tail, h - s * 0.14f},
             {tail, h + s * 0.14f},
             {neck, h + s * 0.14f},
             {neck, h + s * 0.6f},
             {tip, h},
             {neck, h - s * 0.6f},
             {neck, h - s * 0.14f}},
            color);
}

void Cross(Canvas& c, float h, Rgba color) {
  const float a = h * 0.42f, t = h * 0.11f;
  c.Polygon({{h - a, h - a + t}, {h - a + t, h - a}, {h + a, h + a - t}, {h + a - t, h + a}},
            color);
  c.Polygon({{h + a - t, h - a}, {h + a, h - a + t}, {h - a + t, h + a}, {h - a, h + a - t}},
            color);
}

// A ring segment between radii r0 and r1, within the angles (radians, 0 up, clockwise).
void Arc(Canvas& c, float cx, float cy, float r0, float r1, float from, float to, Rgba color) {
  c.Fill(
      [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        const float a = std::atan2(x - cx, cy - y);
        return d >= r0 && d <= r1 && a >= from && a <= to;
      },
      [=](float, float) { return color; });
}

void MakeEyes() {
  const Rgba ink = Hex(0x8D6E63);
  Canvas open(56, 56);
  open.Ellipse(28, 28, 25, 15, ink);
  open.Ellipse(28, 28, 21, 11, kWhite);
  open.Circle(28, 28, 9, ink);
  open.Circle(25, 25, 3, kWhite);
  Save(open, "eye");
  Canvas closed(56, 56);
  Arc(closed, 28, 14, 21, 25, 1.9f, 3.2f, ink);
  Arc(closed, 28, 14, 21, 25, -3.2f, -1.9f, ink);
  for (float x : {14.0f, 28.0f, 42.0f}) {
    closed.RoundRect(x - 2, 36, 4, 10, 2, ink);
  }
  Save(closed, "eyeClose");
}

void MakeTick() {
  Canvas box(48, 48);
  box.RoundRect(0, 0, 48, 48, 10, Hex(0xD7B99A));
  box.RoundRect(3, 3, 42, 42, 8, kWhite);
  Save(box, "tickBox");
  Canvas tick(48, 48);
  tick.Polygon({{9, 24}, {15, 18}, {21, 27}, {38, 8}, {44, 14}, {21, 39}}, kGreen);
  Save(tick, "tick");
}

void MakeSpinner() {
  Canvas blade(14, 34);
  blade.RoundRect(0, 0, 14, 34, 7, kWhite);
  Save(blade, "blade");
  Canvas back(150, 150);
  back.RoundRect(0, 0, 150, 150, 28, {0, 0, 0, 0.55f});
  Save(back, "spinnerBack");
  Canvas toast(320, 100);
  toast.RoundRect(0, 0, 320, 100, 28, kWhite);
  Save(toast, "toast");
}

void MakeOffline() {
  MakeRound("offline", 96, kOrange, [](Canvas& c, float h) {
    for (int i = 0; i < 3; ++i) {
      const float r = 10 + 11 * static_cast<float>(i);
      Arc(c, h, h + 18, r, r + 6, -0.8f, 0.8f, kWhite);
    }
    c.Circle(h, h + 18, 5, kWhite);
    c.Polygon({{h - 30, h - 26}, {h - 25, h - 31}, {h + 30, h + 24}, {h + 25, h + 29}}, kRed);
  });
  Canvas count(52, 40);
  count.RoundRect(0, 0, 52, 40, 20, kRed);
  count.RoundRect(3, 3, 46, 34, 17, Hex(0xEF5350));
  Save(count, "badgeCount");
}

void MakeWebButtons() {
  const Rgba green = Hex(0x689F38);
  for (bool off : {false, true}) {
    const Rgba face = off ? Hex(0xBDBDBD) : kWhite;
    const Rgba ink = off ? Hex(0x8E8E8E) : green;
    const std::string suffix = off ? "Off" : "";
    MakeRound("webBack" + suffix, 96, face, [&](Canvas& c, float h) { Arrow(c, h, -1, ink); });
    MakeRound("webForward" + suffix, 96, face, [&](Canvas& c, float h) { Arrow(c, h, 1, ink); });
  }
  MakeRound("webReload", 96, kWhite, [&](Canvas& c, float h) {
    Arc(c, h, h, h * 0.3f, h * 0.44f, -2.4f, 2.0f, green);
    c.Polygon({{h + 6, h - h * 0.62f}, {h + 6, h - h * 0.12f}, {h + 26, h - h * 0.37f}}, green);
  });
}

}  // namespace

int MakeSdkArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  for (int h : {440, 560, 600, 700, 800}) {
    MakeFrame("panel" + std::to_string(h), 640, h, true);
  }
  MakeFrame("dialog", 500, 270, false);
  MakeButton("button", 400, 88, kGreen, Darker(kGreen, 0.2f));
  MakeButton("buttonGray", 400, 88, kGray, Darker(kGray, 0.2f));
  MakeButton("buttonTip", 300, 84, kGreen, Darker(kGreen, 0.2f));
  MakeButton("buttonHalf", 210, 84, kGreen, Darker(kGreen, 0.2f));
  MakeButton("buttonGrayHalf", 210, 84, kGray, Darker(kGray, 0.2f));
  MakeButton("buttonLogin", 440, 76, kWhite, Hex(0xD7B99A));
  MakeButton("buttonCode", 210, 84, kOrange, Darker(kOrange, 0.2f));
  MakeButton("buttonLogout", 170, 56, Hex(0xA1887F), Darker(Hex(0xA1887F), 0.2f));
  for (int w : {520, 440, 300}) {
    MakeInput(w);
  }
  MakeRound("back", 72, Hex(0x8D6E63), [](Canvas& c, float h) { Arrow(c, h, -1, kWhite); });
  MakeRound("close", 72, kRed, [](Canvas& c, float h) { Cross(c, h, kWhite); });
  MakeEyes();
  MakeTick();
  MakeSpinner();
  MakeOffline();
  MakeWebButtons();
  return failures;
}

}  // namespace art
