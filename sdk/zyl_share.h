#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/zyl_color.h"

namespace sdk {

// The share image: a QR code of a text. Pure functions; any thread.
class ZylShare {
 public:
  // The code scaled to the requested size: width x height cells, true for dark.
  struct BitMatrix {
    int width = 0;
    int height = 0;
    std::vector<bool> cells;  // row by row from the top
    bool Get(int column, int row) const {
      return cells[static_cast<size_t>(row) * static_cast<size_t>(width) +
                   static_cast<size_t>(column)];
    }
  };
  // RGBA pixels of the matrix's size, rows counted from the bottom: pixel (x, y) is cell
  // (row y, column x).
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel's four components.
    const uint8_t* Pixel(int x, int y) const {
      return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                   4];
    }
  };

  // The content as a QR code (its UTF-8 bytes, error correction level M, a quiet zone of one
  // module) at the requested size; each dark cell has the colour, alpha included, each light one
  // is opaque white. nullopt when the content cannot be encoded (empty or too long).
  static std::optional<Image> GenerateQRImageWithColor(const std::string& content, int width,
                                                       int height, const Color& dark);
  static std::optional<Image> GenerateQRImageWithColor(const std::string& content, int width,
                                                       int height, const Color& dark,
                                                       BitMatrix* matrix);
  // The matrix alone.
  static std::optional<BitMatrix> Encode(const std::string& content, int width, int height);
};

}  // namespace sdk
