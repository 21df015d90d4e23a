#pragma once

#include <functional>

#include "game/state/email_info.h"
#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

class ItemUI;
class TextBT;

// One row of the mailbox: the mail's icon, its title and, for a mail with attachments, the
// receive button. The receive button runs the row's action; a tap elsewhere on the row opens the
// mail's detail with the same action. A recycled row may have shown another mail: every build
// sets every part. Main thread only.
class EmailCell : public platform::Component {
 public:
  using Action = std::function<void()>;
  static constexpr platform::Vec2 kSize{652, 140};

  ItemUI* iconUI = nullptr;
  platform::Text* titleText = nullptr;
  platform::Text* contentText = nullptr;  // not filled
  TextBT* getBT = nullptr;
  game::EmailInfo data;  // a copy: the mailbox's list moves its mails as it changes
  Action callBack;
  sdk::ZylButton* rowBT = nullptr;  // the row's own area

  void BuildEmailCell(const game::EmailInfo& mail, Action call);
  // The detail of this row's mail (EmailInfoUI) with the row's action.
  void OpenDetail();
};

constexpr const char* kEmailCellTemplate = "Prefabs/UI/EmailCell";
// Registers the row's template (kSize) under kEmailCellTemplate on first use.
void RegisterEmailCellTemplate();

}  // namespace ui
