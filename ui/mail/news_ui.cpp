/*
 * Drives the news list from the items NewsManager holds. BuildNewsUI shows the panel and sets its
 * texts, then Reload switches the notice and has the table view ask this panel, as its delegate,
 * for the row count, the sizes and the content of the rows. Rows are filled by index from the list
 * in force at that moment.
 */
#include "ui/mail/news_ui.h"

#include <utility>

#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/news_manager.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/mail/emails_ui.h"
#include "ui/mail/new_cell.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(newsUI, NewsUI, ui::BuildNewsUITemplate)

namespace ui {

using platform::Node;
using platform::Vec2;
using sdk::NewsManager;

void NewsUI::BuildNewsUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("UINew"));
  }
  if (noText != nullptr) {
    noText->SetText(sdk::ZylString::Translate("kNewNull"));
  }
  Reload(true);
}

void NewsUI::Reload(bool reset) {
  if (noText != nullptr) {
    noText->node()->SetActive(NewsManager::NewsCount() <= 0);
  }
  if (tableView != nullptr) {
    // The delegate has to be in place before ReloadData, which gets its rows through it.
    tableView->initWithDelegate(this);
    tableView->ReloadData(reset);
  }
}

void NewsUI::GetAttach(bool first, std::vector<protocol::AnyItem> gathered) {
  if (EmailsUI* box = GlobalUI::emailsUI()) {
    box->GetAttach(first, std::move(gathered));
  }
}

void NewsUI::EmailsChangedHandle() {
  // A closed list is left alone, since BuildNewsUI reloads it at the next opening anyway.
  if (node()->activeInHierarchy()) {
    Reload(false);
  }
}

int NewsUI::NumberOfCellsInTableView() {
  return NewsManager::NewsCount();
}

Vec2 NewsUI::CellSize() {
  return NewCell::kSize;
}

void NewsUI::BuildTableViewCell(Node* cell, int index) {
  NewCell* row = cell != nullptr ? cell->GetComponent<NewCell>() : nullptr;
  // A row that does not fit the current list keeps what it shows: with 3 items, index 3 stops
  // here, and so does any index while there is no list.
  if (row == nullptr || !NewsManager::news || index < 0 ||
      static_cast<size_t>(index) >= NewsManager::news->size()) {
    return;
  }
  row->BuildNewCell((*NewsManager::news)[static_cast<size_t>(index)]);
}

Node* BuildNewsUITemplate(Node* parent) {
  // The row template is registered before the panel takes its name, so the table view can find it
  // when it makes rows.
  RegisterNewCellTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "NewsUI", {700, 1080}, {0, -40});
  auto* panel = AttachPanel<NewsUI>(frame);
  panel->newUI = kNewCellTemplate;
  panel->tableView = AddTableView(frame.content, "tableView", {660, 960}, {0, -20});
  panel->noText = AddText(frame.content, "noText", look::kBodySize, {560, 80}, {0, 80});
  FitToBox(panel->noText, 20);
  return frame.root;
}

}  // namespace ui
