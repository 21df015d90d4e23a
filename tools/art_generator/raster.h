#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}
Rgba Mix(Rgba a, Rgba b, float t);
// The colour moved a fraction t towards black or white, its alpha kept.
Rgba Darker(Rgba c, float t);
Rgba Lighter(Rgba c, float t);

inline constexpr float kPi = 3.14159265f;

// The colours every picture shares: white, and the dark brown of outlines and ink.
inline const Rgba kWhite{1, 1, 1, 1};
inline const Rgba kBrown = Hex(0x5D4037);

// A picture drawn with anti-aliased shapes (4 x 4 samples a pixel), y down.
class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Fills where inside(x, y) holds, with a colour that may vary over the picture.
  void Fill(const std::function<bool(float, float)>& inside,
            const std::function<Rgba(float, float)>& color);
  void Circle(float cx, float cy, float r, Rgba c);
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
  void RoundRect(float x, float y, float w, float h, float radius, Rgba c);
  void Polygon(const std::vector<std::pair<float, float>>& points, Rgba c);
  // A circle lit from the upper left: the colour, lighter towards the light, darker away.
  void ShadedCircle(float cx, float cy, float r, Rgba c);

  // Writes a PNG; false with a message on failure.
  bool SavePng(const std::string& path, std::string* error) const;

 private:
  void Blend(int x, int y, Rgba c, float coverage);
  int width_, height_;
  std::vector<Rgba> pixels_;
};

// A five-pointed star around (cx, cy), its first point up; without an inner radius, the usual
// one of 0.45 of the outer.
void Star(Canvas& c, float cx, float cy, float outer, float inner, Rgba colour);
void Star(Canvas& c, float cx, float cy, float r, Rgba colour);

// Writes the picture as a PNG file, making its folder; a failure is reported on stderr and
// counted in *failures, so that a generator run can go on and fail at its end.
void SavePicture(const Canvas& c, const std::filesystem::path& file, int* failures);

}  // namespace art
