/*
 * Shows one news item in a framed panel. The template builds the sheet once and stores its parts
 * in the panel; each showing puts them together again and lets ShowOnSheet measure the new body.
 */
#include "ui/mail/news_info_ui.h"

#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/mail/mail_look.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(newsInfoUI, NewsInfoUI, ui::BuildNewsInfoUITemplate)

namespace ui {

using platform::Node;

void NewsInfoUI::BuildNewInfoUI(const sdk::News& n) {
  ShowUI(UIOrderType::UIOrderUnderResource);
  data = n;
  if (titleText != nullptr) {
    // An empty title falls back to the general heading, so the previous item's title does not
    // stay.
    titleText->SetText(data.titleByLang.empty() ? sdk::ZylString::Translate("UINew")
                                                : data.titleByLang);
  }
  // The braces fill a ScrollSheet by position: viewport, scroll view, text.
  mail_look::ShowOnSheet({contentTransform, scrollView, contentText}, data.contentByLang);
}

Node* BuildNewsInfoUITemplate(Node* parent) {
  PanelFrame frame = BuildPanelFrame(parent, "NewsInfoUI", {680, 1000}, {0, -30});
  auto* panel = AttachPanel<NewsInfoUI>(frame);
  const mail_look::ScrollSheet sheet =
      mail_look::AddScrollSheet(frame.content, {580, 820}, {0, -20});
  panel->contentTransform = sheet.viewport;
  panel->scrollView = sheet.scrollView;
  panel->contentText = sheet.text;
  return frame.root;
}

}  // namespace ui
