#include "platform/outside/screen_brightness.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/engine_log.h"

namespace platform {
namespace {

// The whole text as a float, or NaN.
float ParseLevel(const std::string& text) {
  float level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  return error == std::errc() && end == text.data() + text.size() ? level : std::nanf("");
}

}  // namespace

ScreenBrightness& ScreenBrightness::Shared() {
  static ScreenBrightness* brightness = new ScreenBrightness();
  return *brightness;
}

float ScreenBrightness::Get() const {
  std::lock_guard lock(mutex_);
  return brightness_;
}

Status ScreenBrightness::Set(float brightness) {
  if (brightness != kSystemDefault && !(brightness >= 0 && brightness <= 1)) {
    return Status::Error("screen brightness out of range: " + std::to_string(brightness));
  }
  std::lock_guard lock(mutex_);
  brightness_ = brightness;
  return Status::Ok();
}

void InstallScreenBrightness(HostBridge& bridge, ScreenBrightness& brightness) {
  bridge.Define(std::string(kWindowClass), std::string(kSetScreenBrightness),
                [&brightness](const std::vector<HostValue>& args) -> HostValue {
                  const bool activity =
                      args.size() == 2 && std::holds_alternative<HostObject>(args[0]);
                  const std::string* text = activity ? std::get_if<std::string>(&args[1]) : nullptr;
                  const Status set =
                      text != nullptr ? brightness.Set(ParseLevel(*text))
                                      : Status::Error("screen brightness needs (activity, level)");
                  if (!set.ok()) {
                    EngineLog::Error(set.message());
                  }
                  return {};
                });
}

}  // namespace platform
