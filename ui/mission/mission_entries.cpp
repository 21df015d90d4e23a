/*
 * Points the home screen's missions entry at the missions panel, looking the panel up at each
 * call.
 */
#include "ui/mission/mission_entries.h"

#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/mission/missions_ui.h"

namespace ui {

void InstallMissionEntries() {
  HomeEntries::Get().openMissions = [] {
    if (MissionsUI* panel = GlobalUI::missionsUI()) {
      panel->BuildMissionsUI();
    }
  };
}

}  // namespace ui
