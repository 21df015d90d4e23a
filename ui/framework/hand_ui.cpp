/*
 * Loops the hand's animation by starting a new cycle from Update whenever none is running. The
 * Build calls set the mode with its position or end points, and Update reads them only when a
 * cycle starts. The motion and the fade run side by side, and battleEffectTweener serves as the
 * busy flag until the sequence completes.
 */
#include "ui/framework/hand_ui.h"

#include "platform/screen/image.h"
#include "ui/widgets/view_builder.h"

namespace ui {

void HandUI::BuildHandUIScale(platform::Vec2 pos) {
  node()->SetAnchoredPosition(pos);
  isScale = true;
}

void HandUI::BuildHandUIMove(platform::Vec2 from, platform::Vec2 to) {
  isScale = false;
  pos1 = from;
  pos2 = to;
}

void HandUI::Update(const platform::FrameTime& /*time*/) {
  if (handImage == nullptr || !handImage->node()->activeInHierarchy() ||
      battleEffectTweener != nullptr) {
    return;
  }
  platform::Node* hand = handImage->node();
  // The last cycle ended faded out and with the scale or position at its end value, so the start
  // values are put back first.
  handImage->SetColor({1, 1, 1, 1});
  platform::TweenPtr motion;
  if (isScale) {
    hand->SetScale(1.2f);
    motion = platform::Tweens::Scale(hand, 0.8f, 1);
  } else {
    hand->SetScale(1);
    hand->SetAnchoredPosition(pos1);
    // Anchored and local positions agree for the centred anchors of the mask's children.
    motion = platform::Tweens::LocalMove(hand, pos2, 1);
  }
  motion->SetEase(platform::Ease::OutFlash);
  auto sequence = platform::Sequence::Create();
  sequence->Append(motion);
  sequence->AppendInterval(0.3f);
  sequence->SetTarget(hand);
  // The sequence clears the flag, not the fade, because the fade ends 0.3 s earlier and the pause
  // would be lost.
  sequence->OnComplete([this] {
    battleEffectSeq = nullptr;
    battleEffectTweener = nullptr;
  });
  battleEffectSeq = sequence;
  battleEffectTweener = platform::Tweens::Fade(handImage, 0, 1);
  battleEffectTweener->SetEase(platform::Ease::OutFlash);
  battleEffectTweener->SetTarget(hand);
}

void HandUI::OnDestroy() {
  battleEffectSeq = nullptr;
  battleEffectTweener = nullptr;
}

HandUI* AddHandUI(platform::Node* parent, const char* name) {
  platform::Image* image = AddImage(parent, name, look::kHand, {100, 120});
  // The fingertip of the picture is near its top centre.
  image->node()->SetPivot({0.45f, 0.94f});
  auto* hand = image->node()->AddComponent<HandUI>();
  hand->handImage = image;
  return hand;
}

}  // namespace ui
