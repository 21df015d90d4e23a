#pragma once

#include <functional>

#include "platform/screen/button.h"

namespace sdk {

// A button with press, release and long-touch events: after m_longtouchDelay seconds held,
// onLongTouch fires, then again every m_longtouchEach seconds (at most once a frame) while it
// stays pressed. The click that ends a long touch is swallowed. Main thread.
class ZylButton : public platform::Button {
 public:
  using Event = std::function<void()>;

  Event onDown;
  Event onUp;
  Event onLongTouch;
  float m_longtouchDelay = 0.5f;
  float m_longtouchEach = 0.1f;

  // Swaps the image's sprite with the alternate one; logs when the button has none.
  void ChangeImage(bool change);
  bool isChange() const { return showingAlternate(); }

  void OnPointerDown(const platform::PointerEvent& e) override;
  void OnPointerUp(const platform::PointerEvent& e) override;
  void OnPointerClick(const platform::PointerEvent& e) override;
  void Update(const platform::FrameTime& time) override;

 private:
  static void Fire(const Event& event);

  float dt_ = 0;
  bool istouch_ = false;
  bool islong_ = false;
};

}  // namespace sdk
