/*
 * Fills one mailbox row from a mail and builds the template such rows are made from. The listeners
 * hold the cell and read its data and callBack at the moment of the tap, so BuildEmailCell can
 * give a row another mail just by replacing those fields. The receive button calls the action
 * directly, while a tap on the row passes mail and action on to the detail panel.
 */
#include "ui/mail/email_cell.h"

#include <utility>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/mail/email_info_ui.h"
#include "ui/mail/mail_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Node;

void EmailCell::BuildEmailCell(const game::EmailInfo& mail, Action call) {
  data = mail;
  callBack = std::move(call);
  const bool attached = !data.data.objects.empty();
  if (getBT != nullptr) {
    getBT->text->SetText(sdk::ZylString::Translate("kReceive"));
    // A mail without attachments gets no button here; the same action, run from its detail,
    // deletes it.
    getBT->node()->SetActive(attached);
  }
  if (iconUI != nullptr) {
    // The icon may still show the parts of the mail this row held before, so it is cleared before
    // it is filled.
    mail_look::ClearItemView(iconUI);
    iconUI->BuildItemUI(data);
  }
  if (titleText != nullptr) {
    titleText->SetText(data.Title());
  }
  if (contentText != nullptr) {
    contentText->SetText("");
  }
}

void EmailCell::OpenDetail() {
  if (EmailInfoUI* detail = GlobalUI::emailInfoUI()) {
    detail->BuildEmailInfoUI(data, callBack);
  }
}

void RegisterEmailCellTemplate() {
  // Registered ahead of the row because the row's builder places an item view inside it.
  RegisterItemTemplate();
  EnsureTemplate(kEmailCellTemplate, [](Node* parent) {
    platform::Image* card =
        mail_look::AddCard(parent, "EmailCell", mail_look::kMailRow, EmailCell::kSize);
    Node* root = card->node();
    auto* cell = root->AddComponent<EmailCell>();
    // rowBT sits on the card's own node, so the card has to take touches for the row to open.
    card->SetRaycastTarget(true);
    cell->rowBT = root->AddComponent<sdk::ZylButton>();
    cell->iconUI = AddItemUI(root, "iconUI");
    cell->iconUI->node()->SetAnchoredPosition({-246, 0});
    cell->titleText = AddText(root, "titleText", look::kBodySize, {300, 110}, {-20, 8}, look::kInk,
                              platform::Text::Align::MiddleLeft);
    FitToBox(cell->titleText, 18);
    cell->contentText = AddText(root, "contentText", look::kSmallSize, {300, 30}, {-20, -46},
                                look::kInk, platform::Text::Align::MiddleLeft);
    cell->getBT = AddTextBT(root, "getBT", look::kButtonGreen, 170, 76);
    cell->getBT->node()->SetAnchoredPosition({220, 0});
    // Wired once with the template: the row's fields say which mail and action they serve.
    cell->getBT->button->AddListener([cell] {
      // A row may have been built with an empty action, and calling an empty std::function throws.
      if (cell->callBack) {
        cell->callBack();
      }
    });
    cell->rowBT->AddListener([cell] { cell->OpenDetail(); });
    return root;
  });
}

}  // namespace ui
