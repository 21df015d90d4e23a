#include "platform/outside/gallery.h"

namespace platform {

Result<std::string> Gallery::SaveImage(std::string_view name, std::string_view pngBytes) const {
  if (name.empty() || name.size() > 128 || name.front() == '.') {
    return Result<std::string>::Error("bad picture name");
  }
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) {
      return Result<std::string>::Error("bad picture name");
    }
  }
  static constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  if (pngBytes.substr(0, 8) != std::string_view(kPngSignature, 8)) {
    return Result<std::string>::Error("not a PNG picture");
  }
  const std::string relative = "Gallery/" + std::string(name) + ".png";
  if (Status made = root_.CreateFolder("Gallery"); !made.ok()) {
    return Result<std::string>::Error(made.message());
  }
  if (Status written = root_.WriteAll(relative, pngBytes); !written.ok()) {
    return Result<std::string>::Error(written.message());
  }
  auto path = root_.Resolve(relative);
  if (!path.ok()) {
    return Result<std::string>::Error(path.message());
  }
  return path.value().string();
}

}  // namespace platform
