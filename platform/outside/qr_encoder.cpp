#include "platform/outside/qr_encoder.h"

#include <qrencode.h>

namespace platform {

Result<QrCode> QrEncoder::Encode(const std::string& text) {
  if (text.empty() || text.size() > 2048) {
    return Result<QrCode>::Error("text of a QR code must be 1 to 2048 bytes");
  }
  QRcode* raw =
      QRcode_encodeData(static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
  if (raw == nullptr) {
    return Result<QrCode>::Error("cannot encode the QR code");
  }
  QrCode code;
  code.size = raw->width;
  code.modules.resize(static_cast<size_t>(raw->width * raw->width));
  for (size_t i = 0; i < code.modules.size(); ++i) {
    code.modules[i] = (raw->data[i] & 1) != 0;
  }
  QRcode_free(raw);
  return code;
}

QrImage QrEncoder::ToImage(const QrCode& code, int modulePixels, int marginModules) {
  QrImage image;
  if (code.size <= 0 || modulePixels <= 0 || marginModules < 0) {
    return image;
  }
  const int modules = code.size + 2 * marginModules;
  image.width = image.height = modules * modulePixels;
  image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 255);
  for (int y = 0; y < code.size; ++y) {
    for (int x = 0; x < code.size; ++x) {
      if (!code.Dark(x, y)) {
        continue;
      }
      for (int py = 0; py < modulePixels; ++py) {
        for (int px = 0; px < modulePixels; ++px) {
          const int ix = (x + marginModules) * modulePixels + px;
          const int iy = (y + marginModules) * modulePixels + py;
          uint8_t* p = &image.rgba[static_cast<size_t>((iy * image.width + ix) * 4)];
          p[0] = p[1] = p[2] = 0;
        }
      }
    }
  }
  return image;
}

}  // namespace platform
