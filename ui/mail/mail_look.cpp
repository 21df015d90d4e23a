/*
 * Builds and refills the pieces that the mail and news panels share: nine-slice cards, item views
 * and a scrolling sheet of text. AddScrollSheet makes a sheet whose body has no height yet;
 * ShowOnSheet then has to run for each text, since it gives the body its height and decides
 * whether the sheet scrolls.
 */
#include "ui/mail/mail_look.h"

#include <utility>

#include "platform/screen/graphic.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/view_builder.h"

namespace ui::mail_look {

platform::Image* AddCard(platform::Node* parent, std::string name, std::string_view spritePath,
                         platform::Vec2 size, platform::Vec2 position) {
  platform::Image* image = AddImage(parent, std::move(name), spritePath, size, position);
  // The corners as the generator draws them: 26 for the row cards, 24 for the paper.
  const int corner = spritePath == kPaper ? 24 : 26;
  image->SetBorders({corner, corner, corner, corner});
  return image;
}

void ClearItemView(ItemUI* item) {
  if (item->frameImage != nullptr) {
    item->frameImage->SetSprite(SpriteAt(look::kItemFrame));
  }
  if (item->bgImage != nullptr) {
    item->bgImage->SetSprite(nullptr);
    item->bgImage->SetColor({1, 1, 1, 0});
  }
  if (item->iconImage != nullptr) {
    item->iconImage->SetSprite(nullptr);
  }
  if (item->countText != nullptr) {
    item->countText->SetText("");
  }
}

ScrollSheet AddScrollSheet(platform::Node* parent, platform::Vec2 viewportSize,
                           platform::Vec2 position) {
  constexpr float kInset = 20;  // the text's margin inside the paper
  platform::Image* paper =
      AddCard(parent, "paper", kPaper, viewportSize + platform::Vec2{40, 40}, position);
  ScrollSheet sheet;
  sheet.viewport = AddNode(paper->node(), "contentTransform", viewportSize);
  sheet.viewport->AddComponent<platform::Mask>();
  auto* catcher = sheet.viewport->AddComponent<platform::Image>();  // drags anywhere on it
  catcher->SetColor({0, 0, 0, 0});
  platform::Node* body = sheet.viewport->AddChild("contentText");
  body->SetAnchors({0, 1}, {1, 1});
  body->SetPivot({0.5f, 1});
  // The anchors stretch the body across the viewport, so this width is a difference: in a viewport
  // 580 wide the text gets 580 - 40 = 540. With the pivot at the top, added height grows
  // downwards.
  body->SetSizeDelta({-2 * kInset, 0});
  body->SetAnchoredPosition({0, 0});
  sheet.text = body->AddComponent<platform::Text>();
  sheet.text->SetFontSize(look::kBodySize);
  sheet.text->SetColor(look::kInk);
  sheet.text->SetAlignment(platform::Text::Align::UpperLeft);
  sheet.text->SetRaycastTarget(false);
  sheet.scrollView = sheet.viewport->AddComponent<platform::ScrollView>();
  sheet.scrollView->content = body;
  sheet.scrollView->viewport = sheet.viewport;
  sheet.scrollView->horizontal = false;
  return sheet;
}

void ShowOnSheet(const ScrollSheet& sheet, const std::string& text) {
  if (sheet.text == nullptr) {
    return;
  }
  platform::Node* body = sheet.text->node();
  body->SetAnchoredPosition({body->anchoredPosition().x, 0});
  sheet.text->SetText(text);
  // Measured only after the new text is set, else the height would be that of the text before.
  const float height = sheet.text->preferredHeight();
  body->SetSizeDelta({body->sizeDelta().x, height});
  if (sheet.scrollView != nullptr && sheet.viewport != nullptr) {
    sheet.scrollView->vertical = height > sheet.viewport->size().y;
    // A fling still running from the previous text would otherwise carry the new one away from its
    // top.
    sheet.scrollView->StopMovement();
  }
}

}  // namespace ui::mail_look
