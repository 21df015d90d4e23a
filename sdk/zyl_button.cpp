#include "sdk/zyl_button.h"

#include "sdk/host/sdk_log.h"

namespace sdk {

void ZylButton::Fire(const Event& event) {
  if (event) {
    Event copy = event;  // the handler may replace the event
    copy();
  }
}

void ZylButton::ChangeImage(bool change) {
  if (!hasAlternateSprite()) {
    SdkLog::Error("没有changeimage");
    return;
  }
  ShowAlternate(change);
}

void ZylButton::OnPointerDown(const platform::PointerEvent& e) {
  Button::OnPointerDown(e);
  istouch_ = true;
  islong_ = false;
  dt_ = 0;
  Fire(onDown);
}

void ZylButton::OnPointerUp(const platform::PointerEvent& e) {
  Button::OnPointerUp(e);
  istouch_ = false;
  Fire(onUp);
}

void ZylButton::OnPointerClick(const platform::PointerEvent& e) {
  if (!islong_) {
    Button::OnPointerClick(e);
  }
}

void ZylButton::Update(const platform::FrameTime& time) {
  Button::Update(time);
  if (!istouch_) {
    return;
  }
  if (!IsPressed()) {
    // The press ended without a release on the button (a drag taken elsewhere).
    istouch_ = false;
    Fire(onUp);
    return;
  }
  dt_ += static_cast<float>(time.deltaTime);
  if (!islong_) {
    if (dt_ >= m_longtouchDelay) {
      dt_ -= m_longtouchDelay;
      islong_ = true;
      Fire(onLongTouch);
    }
  } else if (dt_ >= m_longtouchEach) {
    dt_ -= m_longtouchEach;
    Fire(onLongTouch);
  }
}

}  // namespace sdk
