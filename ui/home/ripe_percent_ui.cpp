/*
 * Shows progress as a ring: AddRipePercentUI lays a radially filled picture over a track and
 * starts it empty, and UpdateRipePercentUI sets how much of it is drawn.
 */
#include "ui/home/ripe_percent_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "ui/home/home_art.h"
#include "ui/widgets/view_builder.h"

namespace ui {

// Takes a fraction, not a percentage: 0.25 fills a quarter.
void RipePercentUI::UpdateRipePercentUI(float per) {
  if (perImage != nullptr) {
    perImage->SetFillAmount(per);
  }
}

RipePercentUI* AddRipePercentUI(platform::Node* parent, const char* name) {
  platform::Image* track = AddImage(parent, name, home_art::kRingTrack, {120, 120});
  auto* ring = track->node()->AddComponent<RipePercentUI>();
  ring->perImage = AddImage(track->node(), "perImage", home_art::kRing, {120, 120});
  ring->perImage->SetFill(platform::Image::Fill::Radial360);
  ring->perImage->SetFillAmount(0);
  return ring;
}

}  // namespace ui
