/*
 * Lists the player's mails and claims or deletes them, one at a time or all together. The table
 * asks this panel for its rows, which are read straight from GlobalData's mail list, and gives
 * each row an action tied to the mail's id. Receive-all works through the list as a chain of
 * requests, GetAttach starting the next from the reply to the last and FinishReceiveAll closing
 * it. Both ways share requestInFlight_, so while one request or chain runs, further taps on either
 * do nothing.
 */
#include "ui/mail/emails_ui.h"

#include <algorithm>
#include <utility>

#include "game/request/global_request.h"
#include "game/state/email_info.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/framework/reward_ui.h"
#include "ui/mail/email_cell.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(emailsUI, EmailsUI, ui::BuildEmailsUITemplate)

namespace ui {
namespace {

using game::EmailInfo;
using game::GlobalData;
using game::GlobalRequest;
using platform::Node;
using platform::Vec2;

// The pointer leads into the list itself and holds only until the list changes, so it is looked up
// afresh for each tap and not kept across a request.
EmailInfo* MailWithId(int64_t id) {
  auto& list = GlobalData::emailList();
  auto it =
      std::find_if(list.begin(), list.end(), [id](const EmailInfo& mail) { return mail.id == id; });
  return it == list.end() ? nullptr : &*it;
}

// Attachments that have not been drawn yet; receive-all passes over plain mails and those already
// drawn.
bool Claimable(const EmailInfo& mail) {
  return !mail.data.objects.empty() && !mail.drawn;
}

}  // namespace

void EmailsUI::Start() {
  BaseUI::Start();
  if (getAllBtn != nullptr) {
    getAllBtn->button->AddListener([this] { GetAttach(true, {}); });
  }
}

void EmailsUI::BuildEmailsUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("UIEmail"));
  }
  if (noText != nullptr) {
    noText->SetText(sdk::ZylString::Translate("kEmailNo"));
  }
  if (getAllBtn != nullptr) {
    getAllBtn->text->SetText(sdk::ZylString::Translate("kReceiveAll"));
  }
  Reload(true);
}

void EmailsUI::Reload(bool reset) {
  const bool empty = GlobalData::emailList().empty();
  if (noText != nullptr) {
    noText->node()->SetActive(empty);
  }
  if (getAllBtn != nullptr) {
    // Shown for a list of plain mails too; GetAttach then finds nothing to claim and finishes at
    // its first search.
    getAllBtn->node()->SetActive(!empty);
  }
  if (tableView != nullptr) {
    tableView->initWithDelegate(this);
    tableView->ReloadData(reset);
  }
}

// A hidden panel skips the work, because BuildEmailsUI reloads the list when it opens.
void EmailsUI::EmailsChangedHandle() {
  if (node()->activeInHierarchy()) {
    Reload(false);
  }
}

// One step of receive-all. The first call takes the flag and puts up the loading cover; later
// calls come from a reply and carry the items gathered so far. With two claimable mails and a
// plain one, two requests go out one after the other, and the third step finds nothing left and
// shows both mails' items in one reward panel.
void EmailsUI::GetAttach(bool first, std::vector<protocol::AnyItem> gathered) {
  auto& list = GlobalData::emailList();
  if (first) {
    if (list.empty() || requestInFlight_) {
      return;
    }
    requestInFlight_ = true;
    GlobalLoading::Loading(GlobalLoading::LoadingType::WaitThenAnimate, kReceiveAllLabel);
  }
  // Searches from the start each time, as the list may have changed during the request. The chain
  // moves on only if the mail just claimed is no longer Claimable when its reply arrives;
  // otherwise it would be requested again.
  auto next = std::find_if(list.begin(), list.end(), Claimable);
  if (next == list.end()) {
    FinishReceiveAll(gathered);
    return;
  }
  GlobalRequest::RequestGetEmailAttach(*next,
                                       [ref = node()->ref(), this, gathered = std::move(gathered)](
                                           bool ok, const protocol::GetObjectResp& resp) mutable {
                                         // Checked here and not left to WhileAlive, because the
                                         // loading cover lies outside this panel and must come
                                         // down even when the panel is gone. The reference is
                                         // tested before this is touched.
                                         if (!ViewAlive(ref)) {
                                           GlobalLoading::LoadingHide(kReceiveAllLabel);
                                           return;
                                         }
                                         // A failure ends the chain instead of trying the next
                                         // mail; what earlier replies brought is still shown.
                                         if (!ok) {
                                           FinishReceiveAll(gathered);
                                           return;
                                         }
                                         RewardUI::AnyItemList(resp.items(), gathered);
                                         GetAttach(false, std::move(gathered));
                                       });
}

// The common end of the chain, after success, failure or an empty search. The cover and the flag
// are released first, so the list is usable again whatever the reward panel does.
void EmailsUI::FinishReceiveAll(const std::vector<protocol::AnyItem>& gathered) {
  GlobalLoading::LoadingHide(kReceiveAllLabel);
  requestInFlight_ = false;
  if (!gathered.empty()) {
    if (RewardUI* reward = GlobalUI::rewardUI()) {
      reward->BuildRewardUI(gathered);
    }
  }
  Reload(false);
  GlobalData::UpdateEmailRead();
}

// Holds the id and not the mail, since the list may have moved or lost it between building the row
// and the tap. The row's button and the detail's button both run this action: it deletes a plain
// mail and claims one with attachments.
std::function<void()> EmailsUI::RowAction(int64_t mailId) {
  return WhileAlive(node(), [this, mailId] {
    EmailInfo* mail = MailWithId(mailId);
    if (mail == nullptr || requestInFlight_) {
      return;
    }
    if (mail->data.objects.empty()) {
      requestInFlight_ = true;
      GlobalRequest::RequestDeleteEmail(*mail, WhileAlive(node(), [this](bool ok) {
        // Released on failure as well, or the panel would refuse further taps.
        requestInFlight_ = false;
        if (ok) {
          Reload(false);
        }
      }));
      return;
    }
    if (!Claimable(*mail)) {
      return;  // claimed before: the catalogue would send nothing and never answer
    }
    requestInFlight_ = true;
    GlobalRequest::RequestGetEmailAttach(
        *mail, WhileAlive(node(), [this](bool ok, const protocol::GetObjectResp& resp) {
          requestInFlight_ = false;
          if (!ok) {
            return;
          }
          if (RewardUI* reward = GlobalUI::rewardUI()) {
            reward->BuildRewardUI(resp.items());
          }
          // Keeps the list in step with the claim; the false marks a refresh of an open panel, as
          // opposed to the true passed when it opens.
          Reload(false);
        }));
  });
}

int EmailsUI::NumberOfCellsInTableView() {
  return static_cast<int>(GlobalData::emailList().size());
}

Vec2 EmailsUI::CellSize() {
  return EmailCell::kSize;
}

void EmailsUI::BuildTableViewCell(Node* cell, int index) {
  const auto& list = GlobalData::emailList();
  EmailCell* row = cell != nullptr ? cell->GetComponent<EmailCell>() : nullptr;
  // The list is read live, so an index the table asked for may lie beyond its end by now; such a
  // cell is left as it is.
  if (row == nullptr || index < 0 || static_cast<size_t>(index) >= list.size()) {
    return;
  }
  const EmailInfo& mail = list[static_cast<size_t>(index)];
  row->BuildEmailCell(mail, RowAction(mail.id));
}

Node* BuildEmailsUITemplate(Node* parent) {
  // Comes first so that the row template exists under the name given to emailUI below.
  RegisterEmailCellTemplate();
  PanelFrame frame = BuildPanelFrame(parent, "EmailsUI", {700, 1080}, {0, -40});
  auto* panel = AttachPanel<EmailsUI>(frame);
  panel->emailUI = kEmailCellTemplate;
  panel->tableView = AddTableView(frame.content, "tableView", {660, 860}, {0, 40});
  panel->noText = AddText(frame.content, "noText", look::kBodySize, {560, 80}, {0, 80});
  FitToBox(panel->noText, 20);
  panel->getAllBtn = AddTextBT(frame.content, "getAllBtn", look::kButtonOrange, 280, 90);
  panel->getAllBtn->node()->SetAnchoredPosition({0, -460});
  return frame.root;
}

}  // namespace ui
