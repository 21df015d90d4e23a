/*
 * Fills a news row and handles its tap. The template wires the row's button to Open, which hands
 * the row's item to the detail panel, marks it read and refills the row, so the unread mark
 * follows what NewsManager answers at that moment.
 */
#include "ui/mail/new_cell.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "ui/framework/global_ui.h"
#include "ui/mail/mail_look.h"
#include "ui/mail/news_info_ui.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

using platform::Node;

void NewCell::BuildNewCell(const sdk::News& item) {
  // The tap comes later, when the caller's item may be gone, so the row keeps its own copy.
  data = item;
  if (titleText != nullptr) {
    titleText->SetText(data.titleByLang);
  }
  if (unreadImage != nullptr) {
    unreadImage->SetActive(!sdk::NewsManager::IsNewsRead(data));
  }
}

void NewCell::Open() {
  if (NewsInfoUI* detail = GlobalUI::newsInfoUI()) {
    detail->BuildNewInfoUI(data);
  }
  sdk::NewsManager::ReadNew(data);
  // Must follow ReadNew, or the mark would be asked for too early. The argument is the member
  // itself, so the copy in BuildNewCell is a self-assignment here.
  BuildNewCell(data);
}

void RegisterNewCellTemplate() {
  EnsureTemplate(kNewCellTemplate, [](Node* parent) {
    platform::Image* card =
        mail_look::AddCard(parent, "NewCell", mail_look::kNewsRow, NewCell::kSize);
    Node* root = card->node();
    card->SetRaycastTarget(true);
    auto* cell = root->AddComponent<NewCell>();
    cell->rowBT = root->AddComponent<sdk::ZylButton>();
    AddImage(root, "icon", mail_look::kNewsIcon, {80, 80}, {-262, 0});
    cell->titleText = AddText(root, "titleText", look::kBodySize, {470, 100}, {20, 0}, look::kInk,
                              platform::Text::Align::MiddleLeft);
    FitToBox(cell->titleText, 18);
    cell->unreadImage = AddImage(root, "unreadImage", look::kRedDot, {30, 30}, {300, 34})->node();
    cell->rowBT->AddListener([cell] { cell->Open(); });
    return root;
  });
}

}  // namespace ui
