// Makes the game's pictures and sounds under a resources folder:
//   farm-art-generator RESOURCES_DIR
// Pictures go to Prefabs/Sprite/ (and Prefabs/Sprite/UI/ for the panels' own parts), sounds to
// Audio/, at the paths the screens load them by. Run by hand; the output is committed.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art_generator/beach_art.h"
#include "tools/art_generator/frame_art.h"
#include "tools/art_generator/home_art.h"
#include "tools/art_generator/panels_art.h"
#include "tools/art_generator/panels_b_art.h"
#include "tools/art_generator/puzzle_art.h"
#include "tools/art_generator/raster.h"
#include "tools/art_generator/sdk_art.h"
#include "tools/art_generator/sdk_rest_art.h"
#include "tools/art_generator/sounds.h"
#include "tools/art_generator/title_art.h"

namespace {

using art::Canvas;
using art::Hex;
using art::Rgba;

// Set by main from the command line before anything is drawn, because Save and SaveSound build
// their paths under it.
std::filesystem::path root;
// Save and SaveSound add to this count directly, while main adds the counts that the art::
// generators return. A total above zero turns the exit status into 1.
int failures = 0;

// The path may hold a subfolder: "UI/panel" ends up in Prefabs/Sprite/UI/panel.png, and the folder
// is made first if it is not there. A picture that cannot be saved is reported and counted, and
// the run goes on with the next one.
void Save(const Canvas& c, const std::string& path) {
  const auto file = root / "Prefabs/Sprite" / (path + ".png");
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  if (!c.SavePng(file.string(), &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    ++failures;
  }
}

void SaveSound(const art::Samples& s, const std::string& name) {
  const auto file = root / "Audio" / (name + ".wav");
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  if (!art::WriteWav(file.string(), s, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    ++failures;
  }
}

// --- Fruits: one colour and shape each.
struct FruitLook {
  // Becomes part of the file names (fruit4, tree4_top1) and also picks the crown colour and the
  // seeds, so a new number changes all of these.
  int type;
  unsigned color;
  // Half the body's width and height at scale 1. DrawFruit divides by them unless cluster is set,
  // so only a cluster may leave them at 0.
  float rx, ry;  // of 50
  bool cluster;
};
// MakeFruits and MakeTrees both walk this table. One row yields twelve pictures: the fruit, five
// crowns, five trunks and the whole young tree.
const FruitLook kFruits[] = {
    {1, 0xE53935, 40, 38, false},     // apple: red
    {2, 0x7B3FA0, 0, 0, true},        // grape: purple cluster
    {3, 0xFDD835, 42, 32, false},     // lemon: yellow oval
    {4, 0xE91E63, 36, 40, false},     // strawberry: pink red
    {5, 0x8D5A2B, 40, 40, false},     // coconut: brown
    {6, 0xFFA26B, 39, 38, false},     // peach: orange
    {1001, 0x2E7D32, 38, 38, false},  // holiday fruit: green bauble
};

// Draws around (cx, cy) with y growing downward. The body's middle lies 4 units below that point
// and the stalk starts 46 above it; both grow with scale.
void DrawFruit(Canvas& c, const FruitLook& f, float cx, float cy, float scale) {
  const Rgba body = Hex(f.color);
  if (f.cluster) {
    // Six berries in rows of three, two and one. Neighbours in a row are 14 apart with a radius of
    // 13, so they overlap and leave no gaps along the row.
    const float r = 13 * scale;
    const float pts[][2] = {{-14, -12}, {0, -14}, {14, -12}, {-7, 0}, {7, 0}, {0, 13}};
    for (const auto& p : pts) {
      c.ShadedCircle(cx + p[0] * scale, cy + p[1] * scale + 4 * scale, r, body);
    }
  } else {
    // The first function decides which pixels belong to the body, the second gives each of them
    // its colour.
    c.Fill(
        [=](float x, float y) {
          // Dividing the distances by the half width and half height turns the ellipse into a unit
          // circle, so the sum of squares is at most 1 inside it.
          const float dx = (x - cx) / (f.rx * scale), dy = (y - cy - 4 * scale) / (f.ry * scale);
          return dx * dx + dy * dy <= 1;
        },
        [=](float x, float y) {
          // The distance from a highlight point up and to the left of the middle, in units of 1.7
          // half widths. For the apple at (50, 52) that point is (36, 40.6) and one unit is 68
          // pixels.
          const float d =
              std::hypot(x - (cx - f.rx * scale * 0.35f), y - (cy - f.ry * scale * 0.3f)) /
              (f.rx * scale * 1.7f);
          // From the highlight to d = 0.45 the colour fades from half white to the plain body,
          // then it darkens toward black. Both branches give the plain body colour at 0.45, so no
          // seam shows. At d = 1 the share of black is 0.33.
          return d < 0.45f ? art::Mix(art::Mix(body, {1, 1, 1, 1}, 0.5f), body, d / 0.45f)
                           : art::Mix(body, {0, 0, 0, 1}, std::min(1.0f, (d - 0.45f) * 0.6f));
        });
    if (f.type == 4) {  // seeds
      for (int i = 0; i < 6; ++i) {
        // The column is i % 3 and the row is i / 3 in whole numbers, so the division must come
        // before the cast. Seed 5 gets column 1 and row 1: 14 units right of the middle and 14
        // below it.
        c.Circle(cx + (static_cast<float>(i % 3) - 1) * 14 * scale,
                 cy + (static_cast<float>(i / 3) * 16 - 2) * scale, 2.2f * scale, Hex(0xFFF59D));
      }
    }
  }
  // Stalk and leaf.
  c.RoundRect(cx - 2.5f * scale, cy - 46 * scale, 5 * scale, 14 * scale, 2 * scale, Hex(0x6D4C41));
  // The centre is 11 units right of the stalk's middle and the half width is 11 too, so the leaf's
  // left tip touches the stalk.
  c.Ellipse(cx + 11 * scale, cy - 38 * scale, 11 * scale, 5 * scale, Hex(0x43A047));
}

// The middle is at 52 because the drawing reaches further up than down: the stalk starts at y = 6,
// and the tallest bodies end at 52 + 4 + 40 = 96, inside the 100 pixels.
void MakeFruits() {
  for (const auto& f : kFruits) {
    Canvas c(100, 100);
    DrawFruit(c, f, 50, 52, 1);
    Save(c, "fruit" + std::to_string(f.type));
  }
}

// --- Trees: crowns and trunks by stage (1..5), tinted by fruit type.
Rgba CrownColor(int type) {
  switch (type) {
    case 1:
      return Hex(0x43A047);
    case 2:
      return Hex(0x558B2F);
    case 3:
      return Hex(0x7CB342);
    case 4:
      return Hex(0x388E3C);
    case 5:
      return Hex(0x2E7D32);
    case 6:
      return Hex(0x66BB6A);
    // The holiday fruit, type 1001, gets its crown colour here, as would any new type without a
    // case of its own.
    default:
      return Hex(0x1B5E20);
  }
}

void DrawCrown(Canvas& c, int type, float cx, float cy, float s) {
  const Rgba g = CrownColor(type);
  // Each row is x, y (down) and size in units of s; the radius is size * s * 0.75. kCrown in
  // frame_art.cpp holds the same blobs with y up, measured from the picture's centre, and places
  // the fruits by them. A change here must be made there too, or fruits will hang off the crown.
  const float blobs[][3] = {{0, 0, 1},
                            {-0.55f, 0.2f, 0.7f},
                            {0.55f, 0.2f, 0.7f},
                            {-0.3f, -0.45f, 0.65f},
                            {0.3f, -0.45f, 0.65f}};
  for (const auto& b : blobs) {
    c.ShadedCircle(cx + b[0] * s, cy + b[1] * s, b[2] * s * 0.75f, g);
  }
}

// The lighter strip covers the left 35% of the width and is drawn second, so that it lies over the
// trunk as its lit side.
void DrawTrunk(Canvas& c, float cx, float top, float width, float height) {
  c.RoundRect(cx - width / 2, top, width, height, width * 0.25f, Hex(0x795548));
  c.RoundRect(cx - width / 2, top, width * 0.35f, height, width * 0.15f, Hex(0x8D6E63));
}

void MakeTrees() {
  for (const auto& f : kFruits) {
    for (int stage = 1; stage <= 5; ++stage) {
      // FruitPoints in frame_art.cpp uses the same formula to place the fruits, so the two must
      // change together. It gives 132 for stage 1 and 220 for stage 5.
      const float s = 110 + 22 * static_cast<float>(stage);
      // The side blobs reach 0.55 + 0.525 = 1.075 s from the middle, which fits the half width of
      // 1.1 s. Stage 1 gives a picture of 290 x 250 pixels, the fractions cut off.
      Canvas top(static_cast<int>(s * 2.2f), static_cast<int>(s * 1.9f));
      // The main blob sits at 1.0 s, not at half the height of 0.95 s. This is the offset of 0.05
      // s that the fruit tables count on.
      DrawCrown(top, f.type, s * 1.1f, s * 1.0f, s);
      Save(top, "tree" + std::to_string(f.type) + "_top" + std::to_string(stage));
      const float w = 34 + 8 * static_cast<float>(stage);
      const float h = 150 + 30 * static_cast<float>(stage);
      // The extra 40 pixels leave 20 on each side of the trunk for the roots.
      Canvas bottom(static_cast<int>(w + 40), static_cast<int>(h));
      DrawTrunk(bottom, (w + 40) / 2, 0, w, h);
      // Each root starts 0.4 w from the trunk's middle, inside the trunk's half width of 0.5 w, so
      // it joins the wood without a gap.
      bottom.Ellipse((w + 40) / 2 - w * 0.9f, h * 0.92f, w * 0.5f, 8, Hex(0x6D4C41));
      bottom.Ellipse((w + 40) / 2 + w * 0.9f, h * 0.92f, w * 0.5f, 8, Hex(0x6D4C41));
      Save(bottom, "tree" + std::to_string(f.type) + "_bottom" + std::to_string(stage));
    }
    // The whole young tree, for the plant prompt and icons.
    Canvas whole(260, 320);
    // The trunk comes first so that the crown covers its top: the trunk starts at y = 150, while
    // the main blob reaches down to 125 + 90 = 215.
    DrawTrunk(whole, 130, 150, 40, 165);
    DrawCrown(whole, f.type, 130, 125, 120);
    Save(whole, "tree" + std::to_string(f.type));
  }
}

void MakeClouds() {
  for (int i = 0; i < 5; ++i) {
    const float w = 180 + 30 * static_cast<float>(i);
    Canvas c(static_cast<int>(w), 110);
    const Rgba white{1, 1, 1, 0.95f};
    // Gives 3, 4, 5, 3 and 4 puffs. It must stay at 2 or more, since the spacing below divides by
    // puffs - 1.
    const int puffs = 3 + i % 3;
    for (int k = 0; k < puffs; ++k) {
      // Spreads the puffs evenly from 46 to w - 46. The first cloud, 180 wide, has them at 46, 90
      // and 134. The margin of 46 holds the largest radius, 44.
      const float x = 46 + (w - 92) * static_cast<float>(k) / static_cast<float>(puffs - 1);
      // The remainder picks a radius of 28, 36 or 44 in a fixed pattern, so each run draws the
      // same clouds. The first cloud gets 28, 36 and 44.
      const float r = 28 + static_cast<float>((k * 7 + i * 5) % 3) * 8;
      c.Circle(x, 70 - r * 0.4f, r, white);
    }
    // Closes the gaps between the puffs and gives the cloud a flat underside. It ends at y = 98,
    // below the lowest puff, which ends at 70 + 0.6 * 44 = 96.4.
    c.RoundRect(w * 0.12f, 62, w * 0.76f, 36, 18, white);
    Save(c, "cloud" + std::to_string(i));
  }
}

void MakePuzzle() {
  const unsigned colors[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835};
  for (int t = 0; t < 4; ++t) {
    // Each type is saved twice, as puzzle<t> and puzzleLight<t>. The light one has a paler face, a
    // stronger highlight and a white rim.
    for (bool light : {false, true}) {
      Canvas c(110, 110);
      const Rgba base = Hex(colors[t]);
      if (light) {
        // Must come before the face, which starts at 6 and so leaves 5 pixels of this white
        // showing all round.
        c.RoundRect(1, 1, 108, 108, 24, {1, 1, 1, 1});
      }
      c.RoundRect(6, 6, 98, 98, 20, light ? art::Mix(base, {1, 1, 1, 1}, 0.35f) : base);
      c.Ellipse(55, 34, 30, 14, {1, 1, 1, light ? 0.55f : 0.3f});
      // A mark per type so that pieces differ without colour.
      const Rgba mark{1, 1, 1, 0.9f};
      switch (t) {
        case 0:
          c.Circle(55, 60, 16, mark);
          break;
        case 1:
          c.Polygon({{55, 40}, {75, 76}, {35, 76}}, mark);
          break;
        case 2:
          c.RoundRect(40, 45, 30, 30, 4, mark);
          break;
        default:
          c.Polygon({{55, 38}, {74, 58}, {55, 80}, {36, 58}}, mark);
          break;
      }
      Save(c, std::string(light ? "puzzleLight" : "puzzle") + std::to_string(t));
    }
  }
}

void MakeSeeds() {
  for (int stage = 0; stage < 3; ++stage) {
    Canvas c(160, 160);
    c.Ellipse(80, 140, 60, 14, Hex(0x6D4C41));
    if (stage == 0) {
      c.ShadedCircle(80, 118, 20, Hex(0xA1887F));
    } else {
      // The stem's foot stays at y = 138 and only its top moves: to 98 in stage 1 and 63 in stage
      // 2. The leaves are placed from the top, so they rise with it.
      const float h = stage == 1 ? 40 : 75;
      c.RoundRect(76, 138 - h, 8, h, 3, Hex(0x558B2F));
      c.Ellipse(62, 138 - h + 6, 16, 8, Hex(0x7CB342));
      c.Ellipse(98, 138 - h + 6, 16, 8, Hex(0x7CB342));
      if (stage == 2) {
        // The second pair sits 32 below the stem's top. The short stem of stage 1 has no room for
        // it, as the leaves would land at y = 130 in the earth.
        c.Ellipse(66, 138 - h + 32, 14, 7, Hex(0x8BC34A));
        c.Ellipse(94, 138 - h + 32, 14, 7, Hex(0x8BC34A));
      }
    }
    Save(c, "seed" + std::to_string(stage));
  }
}

void DrawGold(Canvas& c, float cx, float cy, float r) {
  c.Circle(cx, cy, r, Hex(0xC99700));
  // The smaller face leaves 14% of the radius as a dark rim.
  c.ShadedCircle(cx, cy, r * 0.86f, Hex(0xFFC107));
  c.RoundRect(cx - r * 0.12f, cy - r * 0.45f, r * 0.24f, r * 0.9f, r * 0.1f, Hex(0xC99700));
}

// The outline reaches r to each side, 0.8 r up and r down. The paler triangle shares its lowest
// point and reads as the front facet.
void DrawDiamond(Canvas& c, float cx, float cy, float r) {
  c.Polygon({{cx - r, cy - r * 0.3f},
             {cx - r * 0.5f, cy - r * 0.8f},
             {cx + r * 0.5f, cy - r * 0.8f},
             {cx + r, cy - r * 0.3f},
             {cx, cy + r}},
            Hex(0x29B6F6));
  c.Polygon({{cx - r * 0.5f, cy - r * 0.3f}, {cx + r * 0.5f, cy - r * 0.3f}, {cx, cy + r}},
            Hex(0x81D4FA));
}

void DrawEnergy(Canvas& c, float cx, float cy, float r) {
  c.Polygon({{cx + r * 0.2f, cy - r},
             {cx - r * 0.6f, cy + r * 0.15f},
             {cx - r * 0.05f, cy + r * 0.15f},
             {cx - r * 0.25f, cy + r},
             {cx + r * 0.6f, cy - r * 0.2f},
             {cx + r * 0.05f, cy - r * 0.2f}},
            Hex(0x76FF03));
}

void DrawMail(Canvas& c, float cx, float cy, float r) {
  c.RoundRect(cx - r, cy - r * 0.65f, r * 2, r * 1.3f, r * 0.12f, Hex(0xFFFFFF));
  c.Polygon({{cx - r, cy - r * 0.6f}, {cx + r, cy - r * 0.6f}, {cx, cy + r * 0.1f}}, Hex(0xE57373));
}

void MakeIcons() {
  // names and bgs are read with the same index, and the switch below draws by it too, so all three
  // must keep one order.
  const char* names[] = {"ResourceNone", "ResourceGold", "ResourceDiamond", "ResourceEnergy"};
  const unsigned bgs[] = {0x9E9E9E, 0xFFE082, 0xB3E5FC, 0xC5E1A5};
  for (int i = 0; i < 4; ++i) {
    for (int kind = 0; kind < 2; ++kind) {  // the icon, then the shop's larger one
      const int size = kind == 0 ? 80 : 160;
      Canvas c(size, size);
      // Half the side serves as both centre and measure, so one drawing fits both sizes: the
      // coin's radius is 32 in the small icon and 64 in the shop's.
      const float h = static_cast<float>(size) / 2;
      switch (i) {
        case 1:
          DrawGold(c, h, h, h * 0.8f);
          break;
        case 2:
          DrawDiamond(c, h, h, h * 0.8f);
          break;
        case 3:
          DrawEnergy(c, h, h, h * 0.85f);
          break;
        default:
          c.Circle(h, h, h * 0.6f, Hex(0xBDBDBD));
          break;
      }
      Save(c, std::string(kind == 0 ? "" : "Shop") + names[i]);
    }
    // Outside the loop over kind, since both icon sizes of a resource have a single background.
    Canvas bg(120, 120);
    bg.RoundRect(2, 2, 116, 116, 18, Hex(bgs[i]));
    Save(bg, std::string("Bg") + names[i]);
  }
  // The same coin as ResourceGold, where 40 * 0.8 is also 32, saved under a second name. The
  // diamond below repeats ResourceDiamond likewise.
  Canvas gold(80, 80);
  DrawGold(gold, 40, 40, 32);
  Save(gold, "gold");
  Canvas diamond(80, 80);
  DrawDiamond(diamond, 40, 40, 32);
  Save(diamond, "diamond");
  Canvas mail(80, 80);
  DrawMail(mail, 40, 40, 32);
  Save(mail, "email");
}

// --- The panels' own parts.
void MakeUi() {
  // The base ends at y = 90 and the face at 82, so 8 pixels of the darker colour show as the lower
  // edge.
  auto button = [](unsigned color, const std::string& name) {
    Canvas c(240, 90);
    c.RoundRect(0, 4, 240, 86, 30, art::Mix(Hex(color), {0, 0, 0, 1}, 0.3f));
    c.RoundRect(0, 0, 240, 82, 30, Hex(color));
    c.RoundRect(14, 8, 212, 26, 13, {1, 1, 1, 0.25f});
    Save(c, "UI/" + name);
  };
  button(0x4CAF50, "button");
  button(0xFF9800, "buttonOrange");
  button(0x9E9E9E, "buttonGray");
  Canvas panel(128, 128);
  panel.RoundRect(0, 0, 128, 128, 24, Hex(0x5D4037));
  panel.RoundRect(6, 6, 116, 116, 20, Hex(0xFFF3E0));
  Save(panel, "UI/panel");
  Canvas white(16, 16);
  white.RoundRect(0, 0, 16, 16, 0, {1, 1, 1, 1});
  Save(white, "UI/white");
  Canvas ring(80, 80);
  ring.Fill(
      [](float x, float y) {
        const float d = std::hypot(x - 40, y - 40);
        return d <= 38 && d >= 28;
      },
      [](float, float) {
        return Rgba{1, 1, 1, 1};
      });
  Save(ring, "UI/ring");
  Canvas hand(100, 120);
  hand.RoundRect(34, 6, 26, 70, 13, Hex(0xFFE0B2));
  hand.RoundRect(20, 52, 64, 60, 22, Hex(0xFFE0B2));
  hand.RoundRect(38, 10, 10, 18, 5, {1, 1, 1, 0.6f});
  Save(hand, "UI/hand");
  Canvas close(80, 80);
  close.Circle(40, 40, 38, Hex(0xE53935));
  // The cross is two slanted bars, each a four-cornered shape, the second mirroring the first.
  close.Polygon({{24, 30}, {30, 24}, {56, 50}, {50, 56}}, {1, 1, 1, 1});
  close.Polygon({{50, 24}, {56, 30}, {30, 56}, {24, 50}}, {1, 1, 1, 1});
  Save(close, "UI/close");
}

// --- Sounds, named by the audio types.
float Semitone(float base, int n) {
  // Twelve semitones double the frequency, and a negative n goes down: from 261.63 Hz, 12 gives
  // 523.26 and -2 gives about 233.
  return base * std::pow(2.0f, static_cast<float>(n) / 12);
}

void MakeSounds() {
  const float c4 = 261.63f;
  struct Bgm {
    const char* name;
    std::vector<int> steps;  // semitones from C4, -99 rests
    float beat;
    float square;
  };
  const Bgm bgms[] = {
      {"BGMActing", {0, 4, 7, 4, 9, 7, 4, 2}, 0.25f, 0.2f},
      {"BGMDrawing", {0, 2, 4, 7, 4, 2, 0, -99}, 0.3f, 0.1f},
      {"BGMMain", {7, 4, 0, 4, 5, 9, 7, -99}, 0.25f, 0.2f},
      {"BGMTest", {0, 7, 12, 7, 5, 9, 7, 4}, 0.3f, 0.15f},
      {"BGMStageSelect", {4, 7, 11, 7, 2, 5, 9, 5}, 0.25f, 0.25f},
      {"BGMTree", {0, 4, 7, 12, 9, 7, 4, 7, 5, 9, 12, 9, 7, 4, 2, -99}, 0.22f, 0.1f},
      {"AudioBGMInit", {0, 5, 9, 5}, 0.4f, 0.1f},
      {"AudioBGMBattle", {0, 0, 3, 0, 7, 6, 3, -99}, 0.18f, 0.5f},
      {"AudioBGMCave", {0, -99, 3, -99, -2, -99, 1, -99}, 0.3f, 0.05f},
  };
  for (const auto& b : bgms) {
    std::vector<float> notes;
    for (int s : b.steps) {
      // A rest is passed on as frequency 0. The mark must be caught before Semitone, which would
      // turn -99 into a tone of about 0.86 Hz. Other negative steps, such as the -2 in
      // AudioBGMCave, are real notes.
      notes.push_back(s == -99 ? 0 : Semitone(c4, s));
    }
    SaveSound(art::Tune(notes, b.beat, b.square), b.name);
  }
  // Counts semitones from an octave above C4, so blip(0, ...) is at 523.26 Hz, unlike the steps of
  // the tunes above.
  auto blip = [&](int semis, float seconds, float square, float volume = 0.6f) {
    return art::Note(Semitone(c4 * 2, semis), seconds, square, volume);
  };
  SaveSound(blip(0, 0.08f, 0.3f), "AudioSoundButton");
  SaveSound(blip(7, 0.06f, 0.1f), "AudioSoundClick");
  // Closing falls from 4 to -3 and opening rises between the same two notes, so the pair sounds
  // like opposites.
  SaveSound(art::Sequence({blip(4, 0.06f, 0.1f), blip(-3, 0.08f, 0.1f)}), "AudioSoundClose");
  SaveSound(art::Sequence({blip(-3, 0.06f, 0.1f), blip(4, 0.08f, 0.1f)}), "AudioSoundOpen");
  SaveSound(art::Sequence({blip(0, 0.07f, 0.2f), blip(4, 0.07f, 0.2f), blip(7, 0.12f, 0.2f)}),
            "AudioSoundUpgrade");
  SaveSound(art::Sequence({blip(0, 0.08f, 0.1f), blip(7, 0.08f, 0.1f), blip(12, 0.16f, 0.1f)}),
            "AudioSoundUpgradeTree");
  SaveSound(blip(0, 0.1f, 0.0f), "AudioSoundPick");
  // Ten picks, each two semitones above the one before, from 2 up to 20.
  for (int k = 1; k <= 10; ++k) {
    SaveSound(blip(k * 2, 0.1f, 0.0f, 0.5f), "AudioSoundPick" + std::to_string(k));
  }
  SaveSound(art::Sequence({blip(0, 0.08f, 0.2f), blip(4, 0.08f, 0.2f), blip(7, 0.08f, 0.2f),
                           blip(12, 0.2f, 0.2f)}),
            "AudioSoundReward");
  SaveSound(blip(2, 0.05f, 0.5f), "AudioSoundSwitch");
  SaveSound(blip(-5, 0.1f, 0.2f), "AudioSoundPuzzle");
  // One value for each puzzle type, passed as square. Types share some pitches, for example -1 in
  // both Puzzle0_4 and Puzzle1_3, and this value keeps those apart.
  const float timbre[] = {0.0f, 0.3f, 0.6f, 0.15f};
  for (int t = 0; t < 4; ++t) {
    SaveSound(blip(-5 + t, 0.1f, timbre[t]), "AudioSoundPuzzle" + std::to_string(t));
    for (int k = 1; k <= 10; ++k) {
      // The pitch climbs one semitone with each k above the type's own base of -5 + t.
      SaveSound(blip(-5 + t + k, 0.09f, timbre[t], 0.5f),
                "AudioSoundPuzzle" + std::to_string(t) + "_" + std::to_string(k));
    }
  }
  SaveSound(art::Sequence({blip(0, 0.1f, 0.2f), blip(4, 0.1f, 0.2f), blip(7, 0.1f, 0.2f),
                           blip(12, 0.35f, 0.2f)}),
            "AudioSoundVictory");
  SaveSound(art::Sequence({blip(0, 0.15f, 0.4f), blip(-4, 0.15f, 0.4f), blip(-8, 0.3f, 0.4f)}),
            "AudioSoundDefeat");
  std::vector<art::Samples> sweep;
  for (int k = 0; k < 8; ++k) {
    sweep.push_back(blip(k * 2, 0.03f, 0.2f, 0.4f));
  }
  SaveSound(art::Sequence(sweep), "AudioSoundQuicken");
  SaveSound(art::Noise(0.15f, 0.5f), "AudioSoundDig");
  SaveSound(art::MixSamples(art::Noise(0.1f, 0.3f), blip(5, 0.12f, 0.4f)), "AudioSoundCraft");
  SaveSound(art::Sequence({art::Noise(0.06f, 0.4f), blip(9, 0.18f, 0.1f)}), "AudioSoundOpenChest");
  SaveSound(art::Noise(0.2f, 0.6f), "AudioSoundOpenStone");
  SaveSound(art::Sequence({blip(12, 0.06f, 0.0f), blip(16, 0.1f, 0.0f)}), "AudioSoundMergeGem");
  SaveSound(art::Sequence({blip(7, 0.06f, 0.0f), blip(12, 0.1f, 0.0f)}),
            "AudioSoundMergeCollection");
  SaveSound(art::Sequence({blip(0, 0.08f, 0.3f), blip(5, 0.12f, 0.3f)}), "AudioSoundSaveMiner");
  SaveSound(art::Sequence({blip(7, 0.08f, 0.1f), blip(11, 0.08f, 0.1f), blip(14, 0.2f, 0.1f)}),
            "AudioSoundMissionComplete");
}

}  // namespace

// Exits with 2 for a wrong call, 1 when SDL does not start or some file could not be written, and
// 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  root = argv[1];
  // No SDL subsystem is asked for, as nothing is shown or played. IMG_Init returns the formats it
  // has ready, so 0 means that PNG is not available.
  if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  MakeFruits();
  MakeTrees();
  MakeClouds();
  MakePuzzle();
  MakeSeeds();
  MakeIcons();
  MakeUi();
  MakeSounds();
  // From here on the generators live in their own files and are handed the folder. They return
  // their failures instead of touching the count here, so each result must be added.
  failures += art::MakeFrameArt(root);
  failures += art::MakeSdkArt(root);
  failures += art::MakeSdkRestArt(root);
  failures += art::MakeHomeArt(root);
  failures += art::MakeTitleArt(root);
  failures += art::MakeBeachArt(root);
  failures += art::MakePuzzleArt(root);
  failures += art::MakePanelsArt(root);
  failures += art::MakePanelsBArt(root);
  IMG_Quit();
  SDL_Quit();
  // Checked only at the end, so a failed write does not keep the remaining files from being made.
  if (failures > 0) {
    std::fprintf(stderr, "%d files could not be written\n", failures);
    return 1;
  }
  return 0;
}
