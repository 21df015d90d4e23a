// In the style of the SDK's login art: flat rounded shapes with a darker lower edge. The
// login-type icons are plain pictograms of what each login is (a phone, a chat, a globe, a
// person, a letter), in no maker's look.
#include "tools/art_generator/sdk_rest_art.h"

#include <string>

#include "tools/art_generator/raster.h"

namespace art {
namespace {

std::filesystem::path root;
int failures = 0;

const Rgba kCream = Hex(0xFFF8EC);
const Rgba kRim = Hex(0xD7B99A);

void Save(const Canvas& c, const std::string& name) {
  SavePicture(c, root / "Prefabs/Sprite/SDK" / (name + ".png"), &failures);
}

Rgba Shade(Rgba c, float t) {
  return Mix(c, {0, 0, 0, c.a}, t);
}

// A pressable shape: a shadow, a rim and the face with a soft band of light across its top.
void Raised(const std::string& name, int w, int h, Rgba face) {
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float r = fh * 0.42f;
  c.RoundRect(0, 4, fw, fh - 4, r, Shade(face, 0.45f));
  c.RoundRect(0, 0, fw, fh - 4, r, Shade(face, 0.2f));
  c.RoundRect(3, 3, fw - 6, fh - 11, r - 3, face);
  c.RoundRect(fh * 0.3f, 6, fw - fh * 0.6f, fh * 0.22f, fh * 0.11f, {1, 1, 1, 0.28f});
  Save(c, name);
}

void MakeRow() {
  Canvas c(560, 88);
  c.RoundRect(0, 3, 560, 85, 22, Shade(kRim, 0.15f));
  c.RoundRect(0, 0, 560, 84, 22, kRim);
  c.RoundRect(3, 3, 554, 78, 19, kCream);
  Save(c, "rowLink");
}

// A round badge of the icon's colour with a white pictogram.
template <class Pictogram>
void Icon(const std::string& name, Rgba color, Pictogram draw) {
  Canvas c(56, 56);
  c.Circle(28, 29, 27, Shade(color, 0.3f));
  c.Circle(28, 28, 26, color);
  draw(c);
  Save(c, name);
}

void MakeIcons() {
  Icon("iconPhone", Hex(0x546E7A), [](Canvas& c) {
    c.RoundRect(19, 10, 18, 36, 4, kWhite);
    c.RoundRect(22, 14, 12, 24, 2, Hex(0x546E7A));
    c.Circle(28, 42, 2, Hex(0x546E7A));
  });
  Icon("iconWechat", Hex(0x43A047), [](Canvas& c) {
    c.Ellipse(24, 24, 13, 10, kWhite);
    c.Polygon({{16, 30}, {14, 37}, {22, 32}}, kWhite);
    c.Ellipse(34, 33, 11, 8, {1, 1, 1, 0.85f});
    c.Polygon({{40, 38}, {43, 43}, {36, 40}}, {1, 1, 1, 0.85f});
  });
  Icon("iconGoogle", Hex(0x1E88E5), [](Canvas& c) {
    c.Fill(
        [](float x, float y) {
          const float dx = x - 28, dy = y - 28;
          const float d2 = dx * dx + dy * dy;
          if (d2 > 17.0f * 17.0f) {
            return false;
          }
          // A globe: its rim, the equator and one meridian.
          const bool rim = d2 > 14.0f * 14.0f;
          const bool equator = dy > -1.5f && dy < 1.5f;
          const float ex = dx / 7.0f, ey = dy / 17.0f;
          const float e = ex * ex + ey * ey;
          return rim || equator || (e > 0.7f && e < 1.0f);
        },
        [](float, float) { return kWhite; });
  });
  Icon("iconFacebook", Hex(0x3F51B5), [](Canvas& c) {
    c.Circle(28, 21, 8, kWhite);
    c.RoundRect(15, 31, 26, 14, 7, kWhite);
  });
  Icon("iconEmail", Hex(0xFB8C00), [](Canvas& c) {
    c.RoundRect(13, 17, 30, 22, 3, kWhite);
    c.Polygon({{14, 19}, {42, 19}, {28, 30}}, Hex(0xFFCC80));
  });
}

void MakeMarks() {
  Canvas inUse(48, 48);
  inUse.Circle(24, 25, 23, Hex(0x2E7D32));
  inUse.Circle(24, 24, 22, Hex(0x4CAF50));
  inUse.Polygon({{12, 24}, {17, 19}, {22, 26}, {34, 13}, {39, 18}, {22, 35}}, kWhite);
  Save(inUse, "inUse");

  // A shield with a clock face: play time protected.
  Canvas shield(96, 96);
  const auto outline = std::vector<std::pair<float, float>>{{48, 6},  {84, 18}, {80, 56},
                                                            {48, 90}, {16, 56}, {12, 18}};
  shield.Polygon(outline, Hex(0x1565C0));
  shield.Polygon({{48, 13}, {77, 23}, {73, 53}, {48, 81}, {23, 53}, {19, 23}}, Hex(0x42A5F5));
  shield.Circle(48, 44, 18, kWhite);
  shield.RoundRect(46, 30, 4, 15, 2, Hex(0x1565C0));
  shield.RoundRect(46, 42, 13, 4, 2, Hex(0x1565C0));
  Save(shield, "antiIndulgence");

  Canvas back(560, 500);
  back.RoundRect(0, 0, 560, 500, 18, kRim);
  back.RoundRect(3, 3, 554, 494, 15, kWhite);
  Save(back, "privacyBack");
}

}  // namespace

int MakeSdkRestArt(const std::filesystem::path& resources) {
  root = resources;
  failures = 0;
  MakeRow();
  Raised("buttonTiny", 130, 60, Hex(0x66BB6A));
  Raised("buttonSmall", 180, 76, Hex(0x4CAF50));
  Raised("buttonSmallGray", 180, 76, Hex(0x9E9E9E));
  Raised("buttonPill", 190, 56, Hex(0xFF9800));
  MakeIcons();
  MakeMarks();
  return failures;
}

}  // namespace art
