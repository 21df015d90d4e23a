#pragma once

#include <functional>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace ui {

// A parabolic throw of its view to an aim: added to the view at run time, it moves the view's
// anchored position each frame under the gravity G and lands exactly on the aim when the
// duration has passed, then runs its callback once.
class ZylEffectThrow : public platform::Component {
 public:
  static constexpr float G = -3000;  // UI units per second squared; negative is down

  bool isAnimate = false;
  float Vy = 0;
  float Vx = 0;
  double Duration = 0;
  double DurationCurrent = 0;
  std::function<void()> callBack;
  platform::Vec2 posStart;
  platform::Vec2 posEnd;
  float angleStart = 0;
  float angleEnd = 0;

  // Throws from the view's position to aim over duration seconds; a non-zero angle turns the
  // view evenly by that many degrees over the flight.
  void InitZylEffectThrow(platform::Vec2 aim, float duration, float angle,
                          std::function<void()> callBack);
  // Drops the view from rest onto an aim that lies below it (above it nothing moves).
  void InitZylEffectThrow(platform::Vec2 aim, std::function<void()> callBack);

  void Update(const platform::FrameTime& time) override;
};

}  // namespace ui
