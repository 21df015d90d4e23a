#pragma once

#include <string>

namespace sdk {

// A colour with float components 0 to 1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  bool operator==(const Color&) const = default;
};

// Colours from 0-255 components and from hex text.
class ZylColor {
 public:
  static constexpr float lightR = 0.299f;
  static constexpr float lightG = 0.587f;
  static constexpr float lightB = 0.114f;

  static Color ColorWithRGBA(int r, int g, int b, int a);
  static Color ColorWithRGB(int r, int g, int b);
  // "#RRGGBBAA", each component times 255 truncated.
  static std::string ToHex16(const Color& color);
  // Reads the characters 2-3, 4-5 and 6-7 as red, green and blue (the first two are skipped);
  // black when the text is empty or does not parse.
  static Color ColorHex16toRGB(const std::string& text);
  static Color ColorHex10toRGB(int value);
  static Color ColorLightWithColor(const Color& color, float light);
  static Color colorOverWhite(const Color& color);
};

}  // namespace sdk
