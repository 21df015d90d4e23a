#pragma once

#include <string>

#include "platform/screen/geometry.h"
#include "platform/screen/ui_tree.h"

namespace platform {
class Text;
}

namespace ui {

// Keeps the text of its node inside the node's box: before each drawing, when the text or the
// box changed, the font steps down from its largest size until the drawn text fits and breaks
// no word (it stops at the smallest size). Long translations thus stay readable in every
// language without every box being sized for the longest one.
class FitText : public platform::LayoutGroup {
 public:
  FitText(int maxSize, int minSize) : maxSize_(maxSize), minSize_(minSize) {}
  void ApplyLayout() override;

 private:
  int maxSize_;
  int minSize_;
  std::string fittedText_;
  platform::Vec2 fittedBox_{-1, -1};
};

// Lets the text shrink to fit its box, from its present size down to minSize.
void FitToBox(platform::Text* text, int minSize = 16);

}  // namespace ui
