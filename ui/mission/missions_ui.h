#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "game/mission/mission_model.h"
#include "platform/screen/geometry.h"
#include "ui/framework/base_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace game {
class MissionData;
}

namespace ui {

class MissionUI;

// The daily missions: one row per mission but the last, which is the summary mission shown in
// its own row below the list, and the countdown to the next daily reset. Until the daily list is
// fetched (its reset time is known) the body stays hidden under the busy overlay; the home
// screen's fetch calls UpdateWithRefrashTime. A claim shows the rewards in the reward popup; a
// mission whose claim waits for its reply sends nothing more. Rows are ordered claimable first,
// then incomplete, then claimed, each by key, ties kept in the configuration's order.
// Main thread only.
class MissionsUI : public BaseUI, public ZylTableViewDelegate {
 public:
  std::string missionUI;  // the row template
  ZylTableView* tableView = nullptr;
  platform::Text* refreshText = nullptr;
  MissionUI* missionAll = nullptr;  // the summary row, made once
  float duration = 0;               // since the countdown was last written

  static constexpr const char* kRefreshLabel = "任务刷新时间";

  void Start() override;
  void OnDestroy() override;
  void BuildMissionsUI();
  // One page only: the index is not used.
  void SelectIndex(int32_t index);
  // The daily list arrived; only while the panel is shown.
  void UpdateWithRefrashTime(int type) override;
  // The rows changed (a progress report or a claim); only while the panel is shown.
  void MissionDataChangedHandle();
  void ReloadTableView(bool sort, bool reset);
  void UpdateMissionAll();
  void UpdateRefreshText();
  void BuildMissionUI(MissionUI* row, game::MissionData* data);
  void Update(const platform::FrameTime& time) override;

  int NumberOfCellsInTableView() override;
  int CountEach() override { return 1; }
  std::string CellUI() override { return missionUI; }
  platform::Vec2 CellSize() override;
  platform::Vec2 CellSpacing() override { return {0, 13}; }
  RectOffset Padding() override { return {15, 15, 17, 17}; }
  void BuildTableViewCell(platform::Node* cell, int index) override;

  // Sorts a type's rows in place for display: MissionData's order, ties kept as they stand.
  static void SortRows(std::vector<game::MissionData>& rows);

 private:
  void Claim(int32_t key, bool summary);
  std::optional<game::MissionModel::HandleId> subscription_;
  std::set<int32_t> claiming_;  // keys whose claim waits for its reply
};

platform::Node* BuildMissionsUITemplate(platform::Node* parent);

}  // namespace ui
