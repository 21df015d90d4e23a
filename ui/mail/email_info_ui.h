#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/state/email_info.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class ScrollView;
class Text;
}  // namespace platform

namespace ui {

class ItemUI;
class TextBT;

// The detail of one mail: its send time, its body in a scrolling sheet, its attachments and one
// button (receive, or delete for a plain mail) that closes the detail and then runs the action
// the mailbox gave with the mail. Main thread only.
class EmailInfoUI : public BaseUI {
 public:
  platform::Text* timeText = nullptr;
  platform::Node* contentTransform = nullptr;  // the viewport
  platform::ScrollView* scrollView = nullptr;
  platform::Text* contentText = nullptr;  // the body, the scroll view's content
  std::string itemTemplate;               // one attachment's icon
  platform::Node* itemParent = nullptr;   // the attachment area
  TextBT* getBT = nullptr;
  game::EmailInfo data;
  std::vector<ItemUI*> itemList;  // made on demand, reused
  std::function<void()> callBack;

  void Start() override;
  // Shows the mail under the resource bar (the body at its top), keeping the mail and the action.
  void BuildEmailInfoUI(const game::EmailInfo& e, std::function<void()> action);

  // The send time in the device's local time, "yyyy/MM/dd HH:mm".
  static std::string TimeText(int64_t seconds);

 private:
  void ShowAttachments();
};

platform::Node* BuildEmailInfoUITemplate(platform::Node* parent);

}  // namespace ui
