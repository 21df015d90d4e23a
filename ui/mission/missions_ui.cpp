/*
 * Shows the daily missions and keeps them in step with the mission model. Opening subscribes to
 * the model, makes the summary row and, once the reset time is known, sorts the model's rows and
 * reloads the table, which calls back for the count and the cells. Rows hold pointers into the
 * model's own vector, so a sort or a fetch has to be followed by a rebuild of the rows shown. A
 * claim goes out by key, and its reply rebuilds the list or the summary row.
 */
#include "ui/mission/missions_ui.h"

#include <algorithm>
#include <vector>

#include "backend/api/server_time.h"
#include "game/mission/mission_data.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/framework/reward_ui.h"
#include "ui/mission/mission_ui.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(missionsUI, MissionsUI, ui::BuildMissionsUITemplate)

namespace ui {
namespace {

using game::GlobalData;
using game::MissionData;
using platform::Node;
using platform::Vec2;

// Null while the model has no daily entry. The pointer leads into the model, so it is looked up
// again for each use rather than kept.
std::vector<MissionData>* DailyRows() {
  auto& all = GlobalData::missionModel().allMissionsData;
  auto it = all.find(game::MissionDailyTask);
  return it == all.end() ? nullptr : &it->second;
}

// In seconds, as the countdown subtracts the server time divided by 1000; 0 stands for not known
// yet.
int64_t DailyResetTime() {
  const auto& times = GlobalData::missionModel().missionRefreshTime;
  auto it = times.find(game::MissionDailyTask);
  return it == times.end() ? 0 : it->second;
}

}  // namespace

void MissionsUI::Start() {
  BaseUI::Start();
}

void MissionsUI::OnDestroy() {
  if (subscription_) {
    GlobalData::missionModel().RemoveMissionDataChangedHandle(*subscription_);
    subscription_.reset();
  }
}

void MissionsUI::SortRows(std::vector<MissionData>& rows) {
  // Rows that compare equal keep their order, so a sort never reshuffles the list on screen.
  std::stable_sort(rows.begin(), rows.end(), &MissionData::Before);
}

void MissionsUI::BuildMissionsUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  // Subscribed once and kept while the panel is hidden; a second handle at the next opening would
  // rebuild the rows twice per change.
  if (!subscription_) {
    subscription_ = GlobalData::missionModel().AddMissionDataChangedHandle(
        WhileAlive(node(), [this] { MissionDataChangedHandle(); }));
  }
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylString::Translate("UIMission"));
  }
  if (missionAll == nullptr && content != nullptr) {
    Node* view = platform::UiTemplates::Instantiate(missionUI, content);
    missionAll = view != nullptr ? view->GetComponent<MissionUI>() : nullptr;
    if (missionAll != nullptr) {
      view->SetName("missionAll");
      // The summary row stands apart from the list in its own colour.
      if (auto* bg = view->GetComponent<platform::Image>()) {
        bg->SetSprite(SpriteAt(panel_look::kRowGold));
      }
      view->SetAnchoredPosition({0, -386});
      // Stays hidden until UpdateMissionAll has a mission to put in it.
      view->SetActive(false);
    }
  }
  ReloadTableView(false, true);
  SelectIndex(0);
  duration = 0;
}

void MissionsUI::SelectIndex(int32_t /*index*/) {
  if (tableView != nullptr) {
    // Must come before UpdateWithRefrashTime, whose reload switches the table on again once the
    // reset time is known.
    tableView->node()->SetActive(false);
  }
  UpdateWithRefrashTime(game::MissionDailyTask);
  if (refreshText != nullptr) {
    refreshText->node()->SetActive(true);
  }
  UpdateMissionAll();
}

void MissionsUI::UpdateWithRefrashTime(int /*type*/) {
  if (!node()->activeInHierarchy()) {
    return;
  }
  const bool known = DailyResetTime() > 0;
  if (!ShowOnceRefreshKnown(known, kRefreshLabel)) {
    return;
  }
  ReloadTableView(true, true);
  // The fetch replaced the model's rows: the summary row must not keep the old one.
  UpdateMissionAll();
  UpdateRefreshText();
}

void MissionsUI::MissionDataChangedHandle() {
  if (!node()->activeInHierarchy()) {
    return;
  }
  // No sort here, so a progress report does not move rows while the player is looking at them.
  ReloadTableView(false, false);
  UpdateMissionAll();
}

void MissionsUI::ReloadTableView(bool sort, bool reset) {
  if (sort) {
    if (std::vector<MissionData>* rows = DailyRows()) {
      // The sort moves the missions themselves within the vector, so a built row's pointer may
      // lead to another mission until the reload rebuilds it.
      SortRows(*rows);
    }
  }
  if (tableView == nullptr) {
    return;
  }
  tableView->node()->SetActive(true);
  tableView->initWithDelegate(this);
  tableView->ReloadData(reset);
}

void MissionsUI::UpdateMissionAll() {
  std::vector<MissionData>* rows = DailyRows();
  if (missionAll == nullptr || rows == nullptr || rows->empty()) {
    return;
  }
  missionAll->node()->SetActive(true);
  BuildMissionUI(missionAll, &rows->back());
}

void MissionsUI::UpdateRefreshText() {
  if (refreshText == nullptr) {
    return;
  }
  // A reset time of 7200 and a server time of 3600000 leave 3600 seconds.
  const int64_t left = DailyResetTime() - backend::ServerTime::GetServerTime() / 1000;
  refreshText->SetText(sdk::ZylTranslate::Translate(
      "kRefreshTime", sdk::ZylMath::TimestampToStringNumberS(static_cast<int32_t>(left))));
}

void MissionsUI::Update(const platform::FrameTime& time) {
  duration += static_cast<float>(time.deltaTime);
  if (duration > 1) {
    // Taking off 1 instead of clearing keeps the remainder, so 1.02 carries 0.02 on and the
    // seconds do not drift.
    duration -= 1;
    UpdateRefreshText();
  }
}

int MissionsUI::NumberOfCellsInTableView() {
  const std::vector<MissionData>* rows = DailyRows();
  if (rows == nullptr || rows->empty()) {
    platform::EngineLog::Error("任务没有数据：MissionDailyTask");
    return 0;
  }
  // The last element is the summary: six missions give five cells, 0 to 4. The sort order must
  // therefore leave the summary last.
  return static_cast<int>(rows->size()) - 1;
}

Vec2 MissionsUI::CellSize() {
  return {kMissionRowWidth, kMissionRowHeight};
}

void MissionsUI::BuildTableViewCell(Node* cell, int index) {
  std::vector<MissionData>* rows = DailyRows();
  MissionUI* row = cell != nullptr ? cell->GetComponent<MissionUI>() : nullptr;
  if (rows == nullptr || row == nullptr || index < 0 ||
      static_cast<size_t>(index) >= rows->size()) {
    return;
  }
  // Named by its place, so that scripts and tree dumps can tell the rows apart.
  cell->SetName("MissionUI" + std::to_string(index));
  BuildMissionUI(row, &(*rows)[static_cast<size_t>(index)]);
}

void MissionsUI::BuildMissionUI(MissionUI* row, MissionData* data) {
  const int32_t key = data->keyType;
  const bool summary = key == game::MissionKeyMission;
  row->missionsUI = this;
  // The claim captures the key, not data, because the vector may be sorted or refilled before the
  // tap.
  row->BuildMissionUI(data, game::MissionDailyTask, [this, key, summary] { Claim(key, summary); });
}

void MissionsUI::Claim(int32_t key, bool summary) {
  // A second tap while the claim waits would claim the stage twice.
  if (!claiming_.insert(key).second) {
    return;
  }
  game::GlobalRequest::RequestMissionReward(
      key, game::MissionDailyTask,
      WhileAlive(node(), [this, key, summary](bool ok, const protocol::GetMissionRewardResp& resp) {
        // Freed before ok is tested, so a failed claim can be tried again.
        claiming_.erase(key);
        if (!ok) {
          return;
        }
        if (RewardUI* reward = GlobalUI::rewardUI()) {
          reward->BuildRewardUI(resp.rewards());
        }
        if (summary) {
          UpdateMissionAll();
        } else {
          // Sorted again, because a claimed mission belongs further down the list.
          ReloadTableView(true, false);
        }
      }));
}

Node* BuildMissionsUITemplate(Node* parent) {
  RegisterMissionUITemplate();
  PanelFrame frame = BuildPanelFrame(parent, "MissionsUI", {700, 1060}, {0, -20});
  auto* panel = AttachPanel<MissionsUI>(frame);
  panel->missionUI = kMissionUITemplate;
  // The width of 680 is the row's 650 plus 15 of padding on either side.
  panel->tableView = AddTableView(frame.content, "tableView", {680, 760}, {0, 90});
  panel->refreshText = panel_look::AddRefreshCountdown(frame.content, -498);
  return frame.root;
}

}  // namespace ui
