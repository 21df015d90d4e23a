#include "sdk/zyl_color.h"

#include <cstdio>

#include "sdk/host/sdk_log.h"

namespace sdk {
namespace {

bool ReadHexByte(const std::string& text, size_t at, int* value) {
  if (at + 2 > text.size()) {
    return false;
  }
  int result = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = text[i];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    result = result * 16 + digit;
  }
  *value = result;
  return true;
}

}  // namespace

Color ZylColor::ColorWithRGBA(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Color ZylColor::ColorWithRGB(int r, int g, int b) {
  return ColorWithRGBA(r, g, b, 255);
}

std::string ZylColor::ToHex16(const Color& color) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", static_cast<int>(color.r * 255),
                static_cast<int>(color.g * 255), static_cast<int>(color.b * 255),
                static_cast<int>(color.a * 255));
  return text;
}

Color ZylColor::ColorHex16toRGB(const std::string& text) {
  if (text.empty()) {
    SdkLog::Log("length=0");
    return {0, 0, 0, 1};
  }
  int r = 0;
  int g = 0;
  int b = 0;
  if (!ReadHexByte(text, 2, &r) || !ReadHexByte(text, 4, &g) || !ReadHexByte(text, 6, &b)) {
    return {0, 0, 0, 1};
  }
  return ColorWithRGB(r, g, b);
}

Color ZylColor::ColorHex10toRGB(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return ColorHex16toRGB(text);
}

Color ZylColor::ColorLightWithColor(const Color& color, float light) {
  return {color.r * (1 + light), color.g * (1 + light), color.b * (1 + light), color.a};
}

Color ZylColor::colorOverWhite(const Color& color) {
  if (color.a >= 1) {
    return color;
  }
  auto over = [&color](float c) { return c * color.a + (1 - color.a); };
  return {over(color.r), over(color.g), over(color.b), 1};
}

}  // namespace sdk
