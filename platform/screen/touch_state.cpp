#include "platform/screen/touch_state.h"

namespace platform {

void TouchState::BeginFrame() {
  if (ended_) {
    touches_.clear();
    ended_ = false;
  }
  for (Touch& t : touches_) {
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {};
  }
}

void TouchState::Down(Vec2 position) {
  touches_.assign(1, Touch{0, position, {}, Touch::Phase::Began});
  ended_ = false;
}

void TouchState::Move(Vec2 position) {
  if (touches_.empty()) {
    return;
  }
  Touch& t = touches_.front();
  t.deltaPosition = t.deltaPosition + (position - t.position);
  t.position = position;
  if (t.phase != Touch::Phase::Began) {
    t.phase = Touch::Phase::Moved;
  }
}

void TouchState::Up(Vec2 position) {
  if (touches_.empty()) {
    return;
  }
  Touch& t = touches_.front();
  t.position = position;
  t.phase = Touch::Phase::Ended;
  ended_ = true;  // seen for the rest of this frame, gone in the next
}

}  // namespace platform
