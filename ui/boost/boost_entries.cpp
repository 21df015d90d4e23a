/*
 * Connects the home screen's entry hooks to the boost panels. InstallBoostEntries has to run
 * before a hook can open its panel; the panel is looked up only when the hook is called, and a
 * null panel makes the call do nothing.
 */
#include "ui/boost/boost_entries.h"

#include <functional>
#include <map>
#include <utility>

#include "ui/boost/activity_ui.h"
#include "ui/boost/fast_ui.h"
#include "ui/boost/offline_list_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"

namespace ui {

void InstallBoostEntries() {
  HomeEntries& entries = HomeEntries::Get();
  entries.openFast = [](std::function<void()> onStarted) {
    if (FastUI* fast = GlobalUI::fastUI()) {
      fast->BuildFastUI(std::move(onStarted));
    }
  };
  entries.openActivity = [](const ActivityData& activity) {
    if (ActivityUI* panel = GlobalUI::activityUI()) {
      panel->BuildActivityUI(activity);
    }
  };
  entries.openOfflineList = [](const std::map<int32_t, int64_t>& fruitsNum) {
    if (OfflineListUI* report = GlobalUI::offlineListUI()) {
      report->BuildOfflineListUI(fruitsNum);
    }
  };
}

}  // namespace ui
