// The title screen's art, in the style of the start scene and the SDK's screens: flat rounded
// shapes lit from the upper left, a darker lower edge for depth. The title boards carry the
// game's name as the SDK's table writes it, drawn with the fonts the game itself shows text in,
// so every language gets its own board.
#include "tools/art_generator/title_art.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

const Rgba kWood = Hex(0x9C6B3E);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/Title" / (name + ".png"), &failures);
}

// --- Text: a line rendered four times larger than drawn, so that each of the canvas' 4 x 4
// samples of a pixel reads one pixel of it.
class TextMask {
 public:
  TextMask(TTF_Font* font, const std::string& text, int outline) {
    TTF_SetFontOutline(font, outline);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(font, 0);
    if (rendered == nullptr) {
      std::fprintf(stderr, "cannot render %s: %s\n", text.c_str(), TTF_GetError());
      ++failures;
      return;
    }
    surface_ = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
  }
  ~TextMask() { SDL_FreeSurface(surface_); }
  TextMask(const TextMask&) = delete;
  TextMask& operator=(const TextMask&) = delete;

  // The drawn size (a quarter of the rendered one).
  float width() const { return surface_ != nullptr ? static_cast<float>(surface_->w) / 4 : 0; }
  float height() const { return surface_ != nullptr ? static_cast<float>(surface_->h) / 4 : 0; }

  // Whether the text covers the canvas point when its top-left corner is at (x0, y0).
  bool Covers(float x, float y, float x0, float y0) const {
    if (surface_ == nullptr) {
      return false;
    }
    const int px = static_cast<int>(std::floor((x - x0) * 4));
    const int py = static_cast<int>(std::floor((y - y0) * 4));
    if (px < 0 || py < 0 || px >= surface_->w || py >= surface_->h) {
      return false;
    }
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[px];
    return (pixel >> 24) >= 128;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// The fonts the game shows each script in, a bold cut where the family has one.
std::string FontFor(const std::string& language) {
  if (language == "Zh_Hans" || language == "Zh_Hant") {
    return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  }
  if (language == "Th") {
    return "/usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf";
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// The cells of the key's row in a translation table: key, En, Zh_Hans, Zh_Hant, Id, Th.
std::vector<std::string> TableRow(const std::filesystem::path& table, const std::string& key) {
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) {
      cells.push_back(cell);
    }
    if (!cells.empty() && cells[0] == key) {
      return cells;
    }
  }
  return {};
}

// The name in one or two lines: a Latin name too wide for one line breaks at the space nearest
// its middle.
std::vector<std::string> TitleLines(TTF_Font* font, const std::string& name, float maxWidth) {
  int w = 0, h = 0;
  TTF_SizeUTF8(font, name.c_str(), &w, &h);
  if (static_cast<float>(w) / 4 <= maxWidth || name.find(' ') == std::string::npos) {
    return {name};
  }
  size_t best = std::string::npos;
  for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1)) {
    const auto distance = [&](size_t p) {
      return std::abs(static_cast<long>(p) - static_cast<long>(name.size() / 2));
    };
    if (best == std::string::npos || distance(at) < distance(best)) {
      best = at;
    }
  }
  return {name.substr(0, best), name.substr(best + 1)};
}

// --- Shapes of the farm.
void Fruit(Canvas& c, float cx, float cy, float r, unsigned color) {
  c.ShadedCircle(cx, cy, r, Hex(color));
  c.RoundRect(cx - r * 0.08f, cy - r * 1.25f, r * 0.16f, r * 0.45f, r * 0.06f, Hex(0x6D4C41));
  c.Ellipse(cx + r * 0.32f, cy - r * 1.05f, r * 0.32f, r * 0.14f, Hex(0x43A047));
}

void Leaves(Canvas& c, float cx, float cy, float s, float side) {
  const Rgba greens[] = {Hex(0x558B2F), Hex(0x7CB342), Hex(0x8BC34A)};
  for (int i = 0; i < 5; ++i) {
    const float a = (static_cast<float>(i) - 2) * 0.55f;
    c.Ellipse(cx + side * std::cos(a) * s * 0.9f, cy + std::sin(a) * s * 0.7f, s * 0.55f, s * 0.24f,
              greens[i % 3]);
  }
}

void Tree(Canvas& c, float cx, float base, float s, unsigned fruit) {
  c.RoundRect(cx - s * 0.12f, base - s * 1.1f, s * 0.24f, s * 1.1f, s * 0.06f, Hex(0x795548));
  c.RoundRect(cx - s * 0.12f, base - s * 1.1f, s * 0.08f, s * 1.1f, s * 0.04f, Hex(0x8D6E63));
  const float blobs[][3] = {{0, -1.45f, 0.7f},
                            {-0.45f, -1.2f, 0.5f},
                            {0.45f, -1.2f, 0.5f},
                            {-0.25f, -1.75f, 0.45f},
                            {0.25f, -1.75f, 0.45f}};
  for (const auto& b : blobs) {
    c.ShadedCircle(cx + b[0] * s, base + b[1] * s, b[2] * s, Hex(0x43A047));
  }
  const float spots[][2] = {
      {-0.4f, -1.25f}, {0.3f, -1.5f}, {0.05f, -1.1f}, {-0.1f, -1.7f}, {0.45f, -1.15f}};
  for (const auto& p : spots) {
    c.ShadedCircle(cx + p[0] * s, base + p[1] * s, s * 0.11f, Hex(fruit));
  }
}

void Cloud(Canvas& c, float x, float y, float w) {
  const Rgba white{1, 1, 1, 0.92f};
  c.Circle(x + w * 0.3f, y, w * 0.2f, white);
  c.Circle(x + w * 0.55f, y - w * 0.08f, w * 0.24f, white);
  c.Circle(x + w * 0.78f, y + w * 0.02f, w * 0.16f, white);
  c.RoundRect(x + w * 0.1f, y, w * 0.85f, w * 0.18f, w * 0.09f, white);
}

void Flowers(Canvas& c, float x, float y, int count, float spread) {
  const unsigned petals[] = {0xFFFFFF, 0xFFEB3B, 0xF48FB1};
  for (int i = 0; i < count; ++i) {
    const float fx = x + spread * static_cast<float>((i * 37) % 100) / 100;
    const float fy = y + 40 * static_cast<float>((i * 53) % 100) / 100;
    c.Circle(fx, fy, 6, Hex(petals[i % 3]));
    c.Circle(fx, fy, 2.5f, Hex(0xFF9800));
  }
}

// The farm: sky with sun and clouds, two rows of hills with fruit trees, a fence and flowers.
// Positions are fractions of the picture, so both orientations come from one drawing.
void Landscape(const std::string& name, int w, int h) {
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float horizon = fh * 0.66f;
  c.Fill([](float, float) { return true; },
         [=](float, float y) {
           const float t = std::clamp(y / horizon, 0.0f, 1.0f);
           return Mix(Hex(0x4FB3F6), Hex(0xD6F0FF), t * t);
         });
  const float sun = std::min(fw, fh) * 0.09f;
  c.Circle(fw * 0.16f, fh * 0.12f, sun * 1.7f, {1, 1, 0.85f, 0.25f});
  c.Circle(fw * 0.16f, fh * 0.12f, sun, Hex(0xFFE082));
  const float cw = std::min(fw, fh) * 0.36f;
  Cloud(c, fw * 0.52f, fh * 0.09f, cw);
  Cloud(c, fw * 0.05f, fh * 0.33f, cw * 0.8f);
  Cloud(c, fw * 0.66f, fh * 0.40f, cw * 0.7f);
  // Far hills, then near hills and the meadow.
  c.Ellipse(fw * 0.2f, horizon + fh * 0.04f, fw * 0.45f, fh * 0.12f, Hex(0xAED581));
  c.Ellipse(fw * 0.85f, horizon + fh * 0.03f, fw * 0.5f, fh * 0.11f, Hex(0x9CCC65));
  const float treeSize = std::min(fw, fh) * 0.1f;
  Tree(c, fw * 0.14f, horizon - fh * 0.045f, treeSize * 0.8f, 0xE53935);
  Tree(c, fw * 0.86f, horizon - fh * 0.05f, treeSize * 0.75f, 0xFDD835);
  c.Ellipse(fw * 0.6f, horizon + fh * 0.15f, fw * 0.75f, fh * 0.16f, Hex(0x8BC34A));
  c.Ellipse(fw * 0.05f, horizon + fh * 0.17f, fw * 0.6f, fh * 0.16f, Hex(0x7CB342));
  Tree(c, fw * 0.7f, horizon + fh * 0.03f, treeSize, 0xFFA26B);
  c.RoundRect(0, horizon + fh * 0.2f, fw, fh, 0, Hex(0x689F38));
  // A fence across the meadow.
  const float fenceY = horizon + fh * 0.19f;
  const float post = std::max(10.0f, treeSize * 0.18f);
  c.RoundRect(0, fenceY + post * 0.8f, fw, post * 0.5f, post * 0.2f, Hex(0xD7B99A));
  c.RoundRect(0, fenceY + post * 2.2f, fw, post * 0.5f, post * 0.2f, Hex(0xD7B99A));
  for (float x = post; x < fw; x += post * 6) {
    c.RoundRect(x, fenceY, post, post * 3.6f, post * 0.35f, Hex(0xBCAAA4));
    c.RoundRect(x, fenceY, post * 0.35f, post * 3.6f, post * 0.2f, Hex(0xD7CCC8));
  }
  Flowers(c, fw * 0.05f, fenceY + post * 4.5f, 9, fw * 0.9f);
  Flowers(c, fw * 0.1f, fh * 0.94f, 7, fw * 0.8f);
  Save(c, name);
}

// One title board: planks in a dark rim, leaves and fruits on its corners, the name in cream
// with a dark outline and a soft shadow.
void TitleBoard(const std::string& language, const std::string& name) {
  constexpr int kW = 900, kH = 420;
  Canvas c(kW, kH);
  const float x0 = 50, y0 = 80, bw = 800, bh = 270;
  c.RoundRect(x0, y0 + 10, bw, bh, 46, Darker(kBrown, 0.35f));
  c.RoundRect(x0, y0, bw, bh, 46, kBrown);
  c.RoundRect(x0 + 12, y0 + 12, bw - 24, bh - 26, 36, kWood);
  for (int plank = 1; plank < 3; ++plank) {
    const float y = y0 + 12 + (bh - 26) * static_cast<float>(plank) / 3;
    c.RoundRect(x0 + 24, y - 2, bw - 48, 4, 2, Darker(kWood, 0.18f));
  }
  c.RoundRect(x0 + 30, y0 + 22, bw - 60, 20, 10, {1, 1, 1, 0.18f});
  Leaves(c, x0 + 30, y0 + 10, 70, -1);
  Leaves(c, x0 + bw - 30, y0 + 10, 70, 1);
  Fruit(c, x0 + 40, y0 + 20, 34, 0xE53935);
  Fruit(c, x0 + 96, y0 - 8, 26, 0xFFA26B);
  Fruit(c, x0 + bw - 44, y0 + 22, 32, 0xFDD835);
  Fruit(c, x0 + bw - 100, y0 - 6, 24, 0xE91E63);

  TTF_Font* font = TTF_OpenFont(FontFor(language).c_str(), 96 * 4);
  if (font == nullptr) {
    std::fprintf(stderr, "cannot open the font for %s: %s\n", language.c_str(), TTF_GetError());
    ++failures;
    return;
  }
  const float maxWidth = bw - 120;
  std::vector<std::string> lines = TitleLines(font, name, maxWidth);
  // Shrink until the widest line fits (two lines share the board's height).
  int size = lines.size() == 1 ? 110 : 84;
  for (; size > 40; size -= 4) {
    TTF_SetFontSize(font, size * 4);
    int widest = 0;
    for (const std::string& line : lines) {
      int w = 0, h = 0;
      TTF_SizeUTF8(font, line.c_str(), &w, &h);
      widest = std::max(widest, w);
    }
    if (static_cast<float>(widest) / 4 <= maxWidth) {
      break;
    }
  }
  const int outline = std::max(4, size / 9) * 4;
  const float lineHeight = static_cast<float>(TTF_FontLineSkip(font)) / 4 * 0.92f;
  const float top = y0 + bh / 2 - lineHeight * static_cast<float>(lines.size()) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    TextMask fill(font, lines[i], 0);
    TextMask rim(font, lines[i], outline);
    const float tx = static_cast<float>(kW) / 2 - fill.width() / 2;
    const float ty = top + lineHeight * static_cast<float>(i) + (lineHeight - fill.height()) / 2;
    const float rx = tx - static_cast<float>(outline) / 4,
                ry = ty - static_cast<float>(outline) / 4;
    c.Fill([&](float x, float y) { return rim.Covers(x, y - 7, rx, ry); },
           [](float, float) {
             return Rgba{0.15f, 0.08f, 0.04f, 0.45f};
           });
    c.Fill([&](float x, float y) { return rim.Covers(x, y, rx, ry); },
           [](float, float) { return Hex(0x3E2723); });
    const float textTop = ty, textHeight = fill.height();
    c.Fill([&](float x, float y) { return fill.Covers(x, y, tx, ty); },
           [=](float, float y) {
             const float t = std::clamp((y - textTop) / textHeight, 0.0f, 1.0f);
             return Mix(Hex(0xFFFDE7), Hex(0xFFCA28), t);
           });
  }
  TTF_CloseFont(font);
  Save(c, "title" + language);
}

void Plates() {
  Canvas prompt(560, 100);
  prompt.RoundRect(0, 0, 560, 100, 50, {0.24f, 0.15f, 0.1f, 0.6f});
  prompt.RoundRect(4, 4, 552, 92, 46, {0.36f, 0.25f, 0.2f, 0.55f});
  prompt.RoundRect(30, 10, 500, 22, 11, {1, 1, 1, 0.12f});
  Save(prompt, "promptPlate");
  Canvas notice(700, 160);
  notice.RoundRect(0, 0, 700, 160, 28, {0.16f, 0.1f, 0.06f, 0.7f});
  Save(notice, "noticePlate");
}

// The repair button: a wrench on a round face.
void FixButton() {
  constexpr int kSize = 96;
  Canvas c(kSize, kSize);
  const float h = static_cast<float>(kSize) / 2;
  const Rgba face = Hex(0x78909C);
  c.Circle(h, h + 2, h - 1, Darker(face, 0.3f));
  c.Circle(h, h, h - 3, face);
  c.Ellipse(h, h * 0.55f, h * 0.55f, h * 0.22f, {1, 1, 1, 0.22f});
  const float a = 0.785f;  // the handle runs from lower left to upper right
  const float dx = std::cos(a), dy = -std::sin(a);
  const float len = h * 0.62f, t = h * 0.13f;
  c.Polygon({{h - dx * len - dy * t, h - dy * len + dx * t},
             {h - dx * len + dy * t, h - dy * len - dx * t},
             {h + dx * len * 0.5f + dy * t, h + dy * len * 0.5f - dx * t},
             {h + dx * len * 0.5f - dy * t, h + dy * len * 0.5f + dx * t}},
            kWhite);
  const float hx = h + dx * len * 0.6f, hy = h + dy * len * 0.6f;
  c.Circle(hx, hy, h * 0.27f, kWhite);
  c.Circle(hx + dx * h * 0.14f, hy + dy * h * 0.14f, h * 0.13f, face);
  c.Circle(h - dx * len, h - dy * len, t, kWhite);
  Save(c, "fix");
}

}  // namespace

int MakeTitleArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  Landscape("bgPortrait", 750, 1500);
  Landscape("bgLandscape", 1500, 750);
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "cannot start the fonts: %s\n", TTF_GetError());
    return failures + 1;
  }
  const std::vector<std::string> names = TableRow(resources / "CSV/translate_sdk.csv", "sdkLogo");
  const char* const columns[] = {"En", "Zh_Hans", "Zh_Hant", "Id", "Th"};
  if (names.size() < 6) {
    std::fprintf(stderr, "the SDK's table has no game name in every language\n");
    ++failures;
  } else {
    for (size_t i = 0; i < 5; ++i) {
      TitleBoard(columns[i], names[i + 1]);
    }
  }
  TTF_Quit();
  Plates();
  FixButton();
  return failures;
}

}  // namespace art
