#pragma once

#include "sdk/news_manager.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class ScrollView;
class Text;
}  // namespace platform

namespace ui {

// The detail of one news item: its title and its body in a scrolling sheet. Main thread only.
class NewsInfoUI : public BaseUI {
 public:
  platform::Node* contentTransform = nullptr;  // the viewport
  platform::ScrollView* scrollView = nullptr;
  platform::Text* contentText = nullptr;  // the body, the scroll view's content
  sdk::News data;

  // Shows the item under the resource bar, its body at the top.
  void BuildNewInfoUI(const sdk::News& n);
};

platform::Node* BuildNewsInfoUITemplate(platform::Node* parent);

}  // namespace ui
