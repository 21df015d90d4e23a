#pragma once

#include <vector>

#include "platform/screen/geometry.h"

namespace platform {

// The pointer as per-frame code polls it: at most one touch (the mouse is touch 0, multi-touch
// is off), in window pixels from the lower-left corner.
struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended };
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  Phase phase = Phase::Began;
};

class TouchState {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }

  // The input system's side: one call per frame with what happened in it.
  void BeginFrame();
  void Down(Vec2 position);
  void Move(Vec2 position);
  void Up(Vec2 position);

 private:
  std::vector<Touch> touches_;
  bool ended_ = false;
};

}  // namespace platform
