#pragma once

#include <string>

#include "platform/screen/component.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

// The progress bar: a fill over a background of the full length, with a label.
class ZylProgressUI : public platform::Component {
 public:
  platform::Node* progressBg = nullptr;
  platform::Node* progressMask = nullptr;  // the fill, anchored at the background's left edge
  platform::Text* progressText = nullptr;

  // The fill takes p (clamped to 0..1) of the background's width and its full height.
  void SetProgress(float p);
  void SetText(const std::string& text);
};

// A bar of the given size (its background named "progressBg") under parent.
ZylProgressUI* AddProgressUI(platform::Node* parent, const char* name, float width, float height);

}  // namespace ui
