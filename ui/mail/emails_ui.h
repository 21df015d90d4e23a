#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/player_db_data.pb.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

class TextBT;

// The mailbox: one row per mail of GlobalData::emailList in its order, a receive-all button and
// a notice when there is no mail. A row's action deletes a plain mail or claims a mail's
// attachments (the reward popup shows what came) through the request catalogue.
//
// One mail request of the panel is under way at a time: a row, the detail's button or the
// receive-all button pressed while one waits does nothing, so no claim or deletion is ever sent
// twice. Replies that come after a restart destroyed the panel leave it alone (the receive-all
// chain still takes its busy label down). Main thread only.
class EmailsUI : public BaseUI, public ZylTableViewDelegate {
 public:
  static constexpr const char* kReceiveAllLabel = "一键领取邮件";

  TextBT* getAllBtn = nullptr;
  std::string emailUI;  // the row's template
  ZylTableView* tableView = nullptr;
  platform::Text* noText = nullptr;

  void Start() override;
  // Opens the mailbox under the resource bar, its list at the top.
  void BuildEmailsUI();
  // Reloads the list; an empty mailbox shows its notice instead of the receive-all button.
  void Reload(bool reset);
  // A mail was pushed: reloads, keeping the scroll offset, while the mailbox is open.
  void EmailsChangedHandle();
  // The receive-all chain: claims the first mail in list order that has attachments not yet
  // claimed, gathers what each reply grants and goes on until none is left or a claim fails;
  // then shows the gathered items in one popup. Started with first = true and nothing gathered.
  void GetAttach(bool first, std::vector<protocol::AnyItem> gathered);
  // The action of the row of one mail (found again by id when it runs).
  std::function<void()> RowAction(int64_t mailId);
  // A mail request of the panel is under way.
  bool requestInFlight() const { return requestInFlight_; }

  int NumberOfCellsInTableView() override;
  int CountEach() override { return 1; }
  std::string CellUI() override { return emailUI; }
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {0, 2}; }
  RectOffset Padding() override { return {4, 0, 0, 0}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;

 private:
  void FinishReceiveAll(const std::vector<protocol::AnyItem>& gathered);

  bool requestInFlight_ = false;
};

platform::Node* BuildEmailsUITemplate(platform::Node* parent);

}  // namespace ui
