#pragma once

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Node;
}

namespace ui {

class HandUI;

// The tutorial mask: the screen darkened except for a highlighted rectangle over the control the
// tutorial wants touched, with the pointing hand. Touches outside the rectangle are blocked; the
// control under it takes them. It keeps itself last among the registry's panels while shown,
// under the tutorial dialog. Positions are the mask's (canvas-centred) coordinates.
class GuideMaskUI : public platform::Component {
 public:
  platform::Node* blackImage = nullptr;  // the dark area around the rectangle
  platform::Node* maskRect = nullptr;    // the highlighted rectangle
  HandUI* handUI = nullptr;

  // A rectangle of (x, y) at pos with the hand pulsing there.
  void BuildGuideMaskUI(platform::Vec2 pos, float x, float y);
  // A square of side length.
  void BuildGuideMaskUI(platform::Vec2 pos, float length);
  // The rectangle at pos, the hand swiping from pos1 to pos2.
  void BuildGuideMaskUI(platform::Vec2 pos1, platform::Vec2 pos2, platform::Vec2 pos, float x,
                        float y);
  // The whole screen dark, no rectangle and no hand.
  void BuildGuideMaskUIAll();
  void HideGuideMaskUI();
  // Shows a hidden mask last among its siblings, raising a showing tutorial dialog above it;
  // a mask already showing stays where it is.
  void CheckActive();

  // Fits the dark area around the rectangle.
  void Update(const platform::FrameTime& time) override;

 private:
  void FitDark();
};

platform::Node* BuildGuideMaskUITemplate(platform::Node* parent);

}  // namespace ui
