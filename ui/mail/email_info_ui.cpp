/*
 * Shows a single mail and runs the mailbox's action when its button is tapped. BuildEmailInfoUI
 * splits on whether the mail has attachments: that decides the button's label, the height of the
 * body's paper and whether the icon area shows. ShowAttachments keeps a pool of icons that grows
 * to the largest mail seen and lays them out in centred rows. The panel is reused from mail to
 * mail, so sizes and texts are set anew on each call.
 */
#include "ui/mail/email_info_ui.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "platform/core/engine_log.h"
#include "platform/screen/graphic.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/mail/mail_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(emailInfoUI, EmailInfoUI, ui::BuildEmailInfoUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

constexpr Vec2 kPanelSize{680, 940};
constexpr Vec2 kViewport{580, 380};
constexpr float kSheetTop = 360;             // the paper's upper edge
// The taller paper ends at -330 (360 less 650 and the margin of 40), still above the button, whose
// upper edge lies at -355.
constexpr float kPlainViewportHeight = 650;  // a plain mail's body takes the attachment area too
constexpr float kPaperMargin = 40;
constexpr float kItemStep = 136;  // between attachment icons
constexpr size_t kItemsPerRow = 4;

}  // namespace

void EmailInfoUI::Start() {
  BaseUI::Start();
  if (getBT != nullptr) {
    getBT->button->AddListener([this] {
      // The action is copied out first, so it can run after the panel is hidden and stays whole
      // even if it leads to callBack being replaced.
      std::function<void()> action = callBack;
      HideUI();
      if (action) {
        action();
      }
    });
  }
}

void EmailInfoUI::BuildEmailInfoUI(const game::EmailInfo& e, std::function<void()> action) {
  ShowUI(UIOrderType::UIOrderUnderResource);
  // Mail and action are kept as the panel's own, since the row that opened it can be given another
  // mail while the detail is open.
  data = e;
  callBack = std::move(action);
  const bool plain = data.data.objects.empty();
  if (itemParent != nullptr) {
    itemParent->SetActive(!plain);
  }
  if (getBT != nullptr) {
    getBT->text->SetText(sdk::ZylString::Translate(plain ? "kEmailDelete" : "kReceive"));
  }
  if (!plain) {
    ShowAttachments();
  }
  if (titleText != nullptr) {
    // A mail without a title is headed with the mailbox's own name.
    const std::string title = data.Title();
    titleText->SetText(title.empty() ? sdk::ZylString::Translate("UIEmail") : title);
  }
  if (timeText != nullptr) {
    timeText->SetText(TimeText(data.time));
  }
  if (contentTransform != nullptr) {
    const float height = plain ? kPlainViewportHeight : kViewport.y;
    contentTransform->SetSize({kViewport.x, height});
    if (Node* paper = contentTransform->parent()) {
      paper->SetSize({kViewport.x + kPaperMargin, height + kPaperMargin});
      // Positions refer to the paper's centre, so half its height is taken off to hold the upper
      // edge at 360. With attachments the paper is 420 high and centred at 150; for a plain mail
      // it is 690 high and centred at 15.
      paper->SetAnchoredPosition({0, kSheetTop - (height + kPaperMargin) / 2});
    }
  }
  // The body returns to its top, then takes the text's height.
  mail_look::ShowOnSheet({contentTransform, scrollView, contentText}, data.Content());
}

void EmailInfoUI::ShowAttachments() {
  const auto& objects = data.data.objects;
  for (size_t k = 0; k < objects.size(); ++k) {
    // An icon is made only when the pool is too short; otherwise the one from an earlier mail is
    // used again.
    if (itemList.size() < k + 1) {
      Node* view = platform::UiTemplates::Instantiate(itemTemplate, itemParent);
      ItemUI* item = view != nullptr ? view->GetComponent<ItemUI>() : nullptr;
      if (item == nullptr) {
        platform::EngineLog::Error("附件模板无效");
        return;
      }
      itemList.push_back(item);
    }
    ItemUI* item = itemList[k];
    item->node()->SetActive(true);
    // A reused icon still carries its former item.
    mail_look::ClearItemView(item);
    item->BuildItemUI(objects[k]);
  }
  // Icons left over from a mail with more attachments are hidden and stay in the pool.
  for (size_t k = objects.size(); k < itemList.size(); ++k) {
    itemList[k]->node()->SetActive(false);
  }
  // Rows of four, each row centred, the first row on top.
  const size_t count = std::min(objects.size(), itemList.size());
  // Rounds up: 5 icons need (5 + 3) / 4 = 2 rows.
  const size_t rows = (count + kItemsPerRow - 1) / kItemsPerRow;
  for (size_t k = 0; k < count; ++k) {
    const size_t row = k / kItemsPerRow;
    // The last row holds what remains, so it is centred on its own count. With 5 icons the first
    // row stands at x -204, -68, 68 and 204 with y 68, and the fifth alone at x 0 with y -68.
    const size_t inRow = row + 1 < rows ? kItemsPerRow : count - row * kItemsPerRow;
    const float x =
        (static_cast<float>(k % kItemsPerRow) - (static_cast<float>(inRow) - 1) / 2) * kItemStep;
    const float y = ((static_cast<float>(rows) - 1) / 2 - static_cast<float>(row)) * kItemStep;
    itemList[k]->node()->SetAnchoredPosition({x, y});
  }
}

std::string EmailInfoUI::TimeText(int64_t seconds) {
  // The local time of that instant, with the offset in force then (not the one of 1970), so a
  // mail sent in summer shows the clock the player saw.
  const std::time_t at = static_cast<std::time_t>(seconds);
  // localtime_r fills a caller's buffer instead of the shared one of localtime. It fails for an
  // instant whose year does not fit, and the text is then empty.
  std::tm local{};
  if (localtime_r(&at, &local) == nullptr) {
    return {};
  }
  char text[32];
  // The result has 16 characters for a four-digit year, well within the buffer; strftime returns 0
  // when the text does not fit, which also gives an empty string.
  const size_t length = std::strftime(text, sizeof(text), "%Y/%m/%d %H:%M", &local);
  return std::string(text, length);
}

Node* BuildEmailInfoUITemplate(Node* parent) {
  RegisterItemTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "EmailInfoUI", kPanelSize, {0, -20});
  auto* panel = AttachPanel<EmailInfoUI>(frame);
  Node* body = frame.content;
  panel->timeText = AddText(body, "timeText", look::kSmallSize, {560, 40}, {0, 390}, look::kInk);
  // Built at the height for a mail with attachments: the paper ends at -60, just above the
  // attachment area, whose upper edge is at -62. BuildEmailInfoUI resizes it for each mail.
  const mail_look::ScrollSheet sheet =
      mail_look::AddScrollSheet(body, kViewport, {0, kSheetTop - (kViewport.y + kPaperMargin) / 2});
  panel->contentTransform = sheet.viewport;
  panel->scrollView = sheet.scrollView;
  panel->contentText = sheet.text;
  panel->itemTemplate = kItemUITemplate;
  panel->itemParent = AddNode(body, "itemParent", {580, kItemStep * 2}, {0, -198});
  panel->getBT = AddTextBT(body, "getBT", look::kButtonGreen, 260, 90);
  panel->getBT->node()->SetAnchoredPosition({0, -400});
  return frame.root;
}

}  // namespace ui
