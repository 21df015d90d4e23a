#pragma once

#include "platform/screen/component.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// A toggle: the check mark shown means selected. Its owner decides what a click does.
class SelectBT : public platform::Component {
 public:
  sdk::ZylButton* selectBT = nullptr;
  platform::Node* selectImage = nullptr;

  void Select(bool select);
  bool IsSelect() const;
};

// A toggle with its name and a lock marker.
class SelectTextBT : public platform::Component {
 public:
  SelectBT* selectBT = nullptr;
  platform::Text* nameText = nullptr;
  platform::Node* lockObj = nullptr;
};

// A named toggle row (box at the left, name beside it) of the given width under parent.
SelectTextBT* AddSelectTextBT(platform::Node* parent, const char* name, float width);

}  // namespace ui
