/*
 * Steps a number from one end to the other over time, with Run feeding frame times to Update and
 * results to the callback.
 */
#include "ui/widgets/zyl_table_view_animate.h"

#include "platform/core/application.h"

namespace ui {

ZylTableViewAnimate::ZylTableViewAnimate(float d, Callback cb, float from, float to)
    : duration(d), fromValue(from), toValue(to), value(from), callback(std::move(cb)) {}

float ZylTableViewAnimate::Update(float dt) {
  curDuration += dt;
  // Testing for the end first lands exactly on toValue and keeps a zero duration out of the
  // division.
  if (curDuration >= duration) {
    value = toValue;
    isDone = true;
  } else {
    value = fromValue + curDuration / duration * (toValue - fromValue);
  }
  return value;
}

platform::Task ZylTableViewAnimate::Run(std::shared_ptr<ZylTableViewAnimate> animation) {
  while (!animation->isDone) {
    const float v =
        animation->Update(static_cast<float>(platform::Application::Current().Time().deltaTime));
    if (animation->callback) {
      animation->callback(v, animation->isDone);
    }
    co_await platform::NextFrame();
  }
}

}  // namespace ui
