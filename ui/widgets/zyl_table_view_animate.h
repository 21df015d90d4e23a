#pragma once

#include <functional>
#include <memory>

#include "platform/core/task.h"

namespace ui {

// A linear value animation for lists: Update advances it by dt and gives the value, the end
// value once the duration has passed (then isDone).
class ZylTableViewAnimate {
 public:
  using Callback = std::function<void(float value, bool done)>;

  ZylTableViewAnimate(float duration, Callback callback, float fromValue, float toValue);

  float Update(float dt);
  // A resumable task that steps the animation once per frame with the frame time and calls
  // back each time, the last call with done; it ends as soon as the animation is done.
  static platform::Task Run(std::shared_ptr<ZylTableViewAnimate> animation);

  float duration;
  float curDuration = 0;
  float fromValue;
  float toValue;
  float value;
  bool isDone = false;
  Callback callback;
};

}  // namespace ui
