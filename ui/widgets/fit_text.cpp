/*
 * Shrinks a text's font step by step until it fits its node's box, remembering the last text and
 * box to skip needless measuring.
 */
#include "ui/widgets/fit_text.h"

#include "platform/screen/node.h"
#include "platform/screen/text.h"

namespace ui {
namespace {

constexpr float kSlack = 0.5f;
constexpr int kStep = 2;

}  // namespace

void FitText::ApplyLayout() {
  auto* text = node()->GetComponent<platform::Text>();
  if (text == nullptr) {
    return;
  }
  const platform::Vec2 box = node()->size();
  if (text->text() == fittedText_ && box == fittedBox_) {
    return;
  }
  fittedText_ = text->text();
  fittedBox_ = box;
  for (int size = maxSize_; size >= minSize_; size -= kStep) {
    text->SetFontSize(size);
    const platform::Text::Extent drawn = text->DrawnExtent();
    if (drawn.width <= box.x + kSlack && drawn.height <= box.y + kSlack && !drawn.brokenWord) {
      return;
    }
  }
  // Steps of 2 can jump over the smallest size: from 31 down to 16 the loop tries 31, 29 and so on
  // to 17, then ends, and 16 is set here unmeasured.
  text->SetFontSize(minSize_);
}

void FitToBox(platform::Text* text, int minSize) {
  if (text->node()->GetComponent<FitText>() == nullptr) {
    text->node()->AddComponent<FitText>(text->fontSize(), minSize);
  }
}

}  // namespace ui
