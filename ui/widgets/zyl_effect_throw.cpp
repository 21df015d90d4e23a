/*
 * Moves a view along a parabola, or lets it fall, and reports the landing. The Init overloads work
 * out a start velocity, and Update evaluates the position from the total elapsed time, so errors
 * do not add up from frame to frame. A new Init replaces a flight under way, together with its
 * callback.
 */
#include "ui/widgets/zyl_effect_throw.h"

#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/screen/node.h"

namespace ui {
namespace {

// Frame times summed in double still miss an exact duration by a rounding error.
constexpr double kLandingSlack = 1e-6;

}  // namespace

void ZylEffectThrow::InitZylEffectThrow(platform::Vec2 aim, float duration, float angle,
                                        std::function<void()> cb) {
  isAnimate = true;
  posStart = node()->anchoredPosition();
  posEnd = aim;
  DurationCurrent = 0;
  Duration = duration;
  callBack = std::move(cb);
  // With no flight time there is nothing to divide by; the next Update lands the view at once.
  if (duration <= 0) {
    Vx = 0;
    Vy = 0;
  } else {
    Vx = (aim.x - posStart.x) / duration;
    // Solves y = start + Vy * t + G * t * t / 2 for Vy at the landing. A throw to the same height
    // in 1 s gives Vy = 1500, and at 0.5 s the view is 750 - 375 = 375 units up.
    Vy = (aim.y - posStart.y) / duration - 0.5f * G * duration;
  }
  // Without a turn both angles are 0 and so equal, which tells Update to leave the rotation alone.
  angleStart = angle != 0 ? node()->rotation() : 0;
  angleEnd = angleStart + angle;
}

void ZylEffectThrow::InitZylEffectThrow(platform::Vec2 aim, std::function<void()> cb) {
  const platform::Vec2 start = node()->anchoredPosition();
  // Both values are negative for an aim below, so fall is positive: 1500 units down gives 0.5 and
  // a duration of sqrt(1) = 1 s. For an aim above, the early return leaves any running flight
  // unchanged and drops cb without calling it.
  const float fall = (aim.y - start.y) / G;
  if (fall < 0) {
    platform::EngineLog::Error("落点高于起点，无法下落");
    return;
  }
  const float duration = std::sqrt(2 * fall);
  InitZylEffectThrow(aim, duration, 0, std::move(cb));
  Vy = 0;
  Vx = duration > 0 ? (aim.x - start.x) / duration : 0;
}

void ZylEffectThrow::Update(const platform::FrameTime& time) {
  if (!isAnimate) {
    return;
  }
  DurationCurrent += time.deltaTime;
  const double t = DurationCurrent;
  if (t + kLandingSlack >= Duration) {
    isAnimate = false;
    // The last frame usually overshoots the duration, so the aim is set directly instead of
    // computed.
    node()->SetAnchoredPosition(posEnd);
    if (angleEnd != angleStart) {
      node()->SetRotation(angleEnd);
    }
    if (callBack) {
      // The callback is taken out and isAnimate cleared before the call, so it may start the next
      // throw with a callback of its own.
      auto landed = std::move(callBack);  // once
      callBack = nullptr;
      landed();
    }
    return;
  }
  const auto tf = static_cast<float>(t);
  node()->SetAnchoredPosition({posStart.x + Vx * tf, posStart.y + Vy * tf + 0.5f * G * tf * tf});
  if (angleEnd != angleStart) {
    node()->SetRotation(angleStart + (angleEnd - angleStart) * static_cast<float>(t / Duration));
  }
}

}  // namespace ui
