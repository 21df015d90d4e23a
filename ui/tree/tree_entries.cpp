/*
 * Fills three of the home screen's entries with functions that look up their tree panel when
 * called and build it if there is one.
 */
#include "ui/tree/tree_entries.h"

#include <functional>
#include <utility>

#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/tree/tree_info_ui.h"
#include "ui/tree/tree_list_ui.h"
#include "ui/tree/upgrade_list_ui.h"

namespace ui {

void InstallTreeEntries() {
  HomeEntries& entries = HomeEntries::Get();
  entries.openTreeList = [] {
    if (TreeListUI* list = GlobalUI::treeListUI()) {
      list->BuildTreeListUI();
    }
  };
  entries.openUpgradeList = [] {
    if (UpgradeListUI* list = GlobalUI::upgradeListUI()) {
      list->BuildUpgradeListUI();
    }
  };
  // The plot's two actions are moved on to the panel; without a panel they are dropped uncalled.
  entries.openTreeInfo = [](int32_t ft, std::function<void()> upgrade,
                            std::function<void()> autoPick) {
    if (TreeInfoUI* info = GlobalUI::treeInfoUI()) {
      info->BuildTreeInfoUI(ft, std::move(upgrade), std::move(autoPick));
    }
  };
}

}  // namespace ui
