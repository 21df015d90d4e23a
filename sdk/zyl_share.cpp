#include "sdk/zyl_share.h"

#include <algorithm>

#include "platform/outside/qr_encoder.h"

namespace sdk {
namespace {

constexpr int kMarginModules = 1;

uint8_t Byte(float component) {
  return static_cast<uint8_t>(std::clamp(component, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::optional<ZylShare::BitMatrix> ZylShare::Encode(const std::string& content, int width,
                                                    int height) {
  auto code = platform::QrEncoder::Encode(content);
  if (!code.ok()) {
    return std::nullopt;
  }
  const platform::QrCode& qr = code.value();
  // The code with its quiet zone, scaled by a whole factor to fit and centred; a size smaller
  // than the code itself gives the code at one cell per module.
  const int full = qr.size + 2 * kMarginModules;
  BitMatrix matrix;
  matrix.width = std::max(width, full);
  matrix.height = std::max(height, full);
  const int multiple = std::min(matrix.width / full, matrix.height / full);
  const int left = (matrix.width - qr.size * multiple) / 2;
  const int top = (matrix.height - qr.size * multiple) / 2;
  matrix.cells.assign(static_cast<size_t>(matrix.width) * static_cast<size_t>(matrix.height),
                      false);
  for (int y = 0; y < qr.size; ++y) {
    for (int x = 0; x < qr.size; ++x) {
      if (!qr.Dark(x, y)) {
        continue;
      }
      for (int dy = 0; dy < multiple; ++dy) {
        for (int dx = 0; dx < multiple; ++dx) {
          const size_t row = static_cast<size_t>(top + y * multiple + dy);
          const size_t column = static_cast<size_t>(left + x * multiple + dx);
          matrix.cells[row * static_cast<size_t>(matrix.width) + column] = true;
        }
      }
    }
  }
  return matrix;
}

std::optional<ZylShare::Image> ZylShare::GenerateQRImageWithColor(const std::string& content,
                                                                  int width, int height,
                                                                  const Color& dark,
                                                                  BitMatrix* matrixOut) {
  auto matrix = Encode(content, width, height);
  if (!matrix) {
    return std::nullopt;
  }
  Image image;
  image.width = matrix->width;
  image.height = matrix->height;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  const uint8_t darkPixel[4] = {Byte(dark.r), Byte(dark.g), Byte(dark.b), Byte(dark.a)};
  const uint8_t lightPixel[4] = {255, 255, 255, 255};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* pixel = matrix->Get(x, y) ? darkPixel : lightPixel;
      std::copy(
          pixel, pixel + 4,
          image.rgba.begin() + static_cast<std::ptrdiff_t>(
                                   (static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                    static_cast<size_t>(x)) *
                                   4));
    }
  }
  if (matrixOut != nullptr) {
    *matrixOut = std::move(*matrix);
  }
  return image;
}

std::optional<ZylShare::Image> ZylShare::GenerateQRImageWithColor(const std::string& content,
                                                                  int width, int height,
                                                                  const Color& dark) {
  return GenerateQRImageWithColor(content, width, height, dark, nullptr);
}

}  // namespace sdk
