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
constexpr float kBodyInset = 20;  // the body's margin inside the paper
constexpr float kItemStep = 136;  // between attachment icons
constexpr size_t kItemsPerRow = 4;

}  // namespace

void EmailInfoUI::Start() {
  BaseUI::Start();
  if (getBT != nullptr) {
    getBT->button->AddListener([this] {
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
  if (contentText != nullptr) {
    Node* body = contentText->node();
    body->SetAnchoredPosition({body->anchoredPosition().x, 0});
    contentText->SetText(data.Content());
  }
  if (titleText != nullptr) {
    const std::string title = data.Title();
    titleText->SetText(title.empty() ? sdk::ZylString::Translate("UIEmail") : title);
  }
  if (timeText != nullptr) {
    timeText->SetText(TimeText(data.time));
  }
  if (contentText != nullptr && contentTransform != nullptr) {
    Node* body = contentText->node();
    const float height = contentText->preferredHeight();
    body->SetSizeDelta({body->sizeDelta().x, height});
    if (scrollView != nullptr) {
      scrollView->vertical = height > contentTransform->size().y;
      scrollView->StopMovement();
    }
  }
}

void EmailInfoUI::ShowAttachments() {
  const auto& objects = data.data.objects;
  for (size_t k = 0; k < objects.size(); ++k) {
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
    item->BuildItemUI(objects[k]);
  }
  for (size_t k = objects.size(); k < itemList.size(); ++k) {
    itemList[k]->node()->SetActive(false);
  }
  // Rows of four, each row centred, the first row on top.
  const size_t count = std::min(objects.size(), itemList.size());
  const size_t rows = (count + kItemsPerRow - 1) / kItemsPerRow;
  for (size_t k = 0; k < count; ++k) {
    const size_t row = k / kItemsPerRow;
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
  std::tm local{};
  if (localtime_r(&at, &local) == nullptr) {
    return {};
  }
  char text[32];
  const size_t length = std::strftime(text, sizeof(text), "%Y/%m/%d %H:%M", &local);
  return std::string(text, length);
}

Node* BuildEmailInfoUITemplate(Node* parent) {
  RegisterItemTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "EmailInfoUI", kPanelSize, {0, -20});
  auto* panel = AttachPanel<EmailInfoUI>(frame);
  Node* body = frame.content;
  panel->timeText = AddText(body, "timeText", look::kSmallSize, {560, 40}, {0, 390}, look::kInk);
  platform::Image* paper =
      mail_look::AddCard(body, "paper", mail_look::kPaper, kViewport + Vec2{40, 40}, {0, 150});
  Node* viewport = AddNode(paper->node(), "contentTransform", kViewport);
  viewport->AddComponent<platform::Mask>();
  auto* catcher = viewport->AddComponent<platform::Image>();  // drags anywhere on the sheet
  catcher->SetColor({0, 0, 0, 0});
  panel->contentTransform = viewport;
  Node* text = viewport->AddChild("contentText");
  text->SetAnchors({0, 1}, {1, 1});
  text->SetPivot({0.5f, 1});
  text->SetSizeDelta({-2 * kBodyInset, 0});
  text->SetAnchoredPosition({0, 0});
  panel->contentText = text->AddComponent<platform::Text>();
  panel->contentText->SetFontSize(look::kBodySize);
  panel->contentText->SetColor(look::kInk);
  panel->contentText->SetAlignment(platform::Text::Align::UpperLeft);
  panel->contentText->SetRaycastTarget(false);
  panel->scrollView = viewport->AddComponent<platform::ScrollView>();
  panel->scrollView->content = text;
  panel->scrollView->viewport = viewport;
  panel->scrollView->horizontal = false;
  panel->itemTemplate = kItemUITemplate;
  panel->itemParent = AddNode(body, "itemParent", {580, kItemStep * 2}, {0, -198});
  panel->getBT = AddTextBT(body, "getBT", look::kButtonGreen, 260, 90);
  panel->getBT->node()->SetAnchoredPosition({0, -400});
  return frame.root;
}

}  // namespace ui
