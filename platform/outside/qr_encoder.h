#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace platform {

// A QR code: size x size modules, true for dark.
struct QrCode {
  int size = 0;
  std::vector<bool> modules;
  bool Dark(int x, int y) const { return modules[static_cast<size_t>(y * size + x)]; }
};

// RGBA pixels, row by row from the top.
struct QrImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class QrEncoder {
 public:
  // Error correction level M, 8-bit mode; at most 2048 bytes of text.
  static Result<QrCode> Encode(const std::string& text);
  // Each module as a square of modulePixels, with a quiet zone of marginModules on each side,
  // black on white.
  static QrImage ToImage(const QrCode& code, int modulePixels, int marginModules = 4);
};

}  // namespace platform
