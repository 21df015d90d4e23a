#pragma once

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"
#include "platform/screen/tween.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

// The tutorial's pointing hand: it pulses in place or swipes between two points, one cycle of
// 1.3 s after another (1 s of motion and fade, 0.3 s unseen). The hand image is the hand view
// itself, so both forms move the same node, in the guide mask's coordinates. A new mode applies
// from the next cycle.
class HandUI : public platform::Component {
 public:
  platform::Image* handImage = nullptr;
  bool isScale = true;
  platform::Vec2 pos1;
  platform::Vec2 pos2;
  platform::TweenPtr battleEffectSeq;
  platform::TweenPtr battleEffectTweener;  // the running fade; no new cycle while it is set

  void BuildHandUIScale(platform::Vec2 pos);
  void BuildHandUIMove(platform::Vec2 from, platform::Vec2 to);
  void Update(const platform::FrameTime& time) override;
  void OnDestroy() override;
};

// A hand view (named name) under parent, its fingertip at the node's pivot.
HandUI* AddHandUI(platform::Node* parent, const char* name);

}  // namespace ui
