#pragma once

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"
#include "sdk/news_manager.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// One row of the news list: the item's title in the player's language and, until the player
// opens it, the unread mark. A tap opens the item's detail, marks it read and shows the row
// again. A recycled row may have shown another item: every build sets every part.
// Main thread only.
class NewCell : public platform::Component {
 public:
  static constexpr platform::Vec2 kSize{652, 120};

  platform::Text* titleText = nullptr;
  platform::Node* unreadImage = nullptr;
  sdk::News data;
  sdk::ZylButton* rowBT = nullptr;  // the row's own area

  void BuildNewCell(const sdk::News& item);
  void Open();
};

constexpr const char* kNewCellTemplate = "Prefabs/UI/NewCell";
// Registers the row's template (kSize) under kNewCellTemplate on first use.
void RegisterNewCellTemplate();

}  // namespace ui
