#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "ui/home/activity_data.h"

namespace ui {

// What the home screen opens or asks of other panels and services, each installed by the
// library that builds that panel when it joins the game (for example the shop's library sets
// openShops to ShopsUI.BuildShopsUI on its registry getter). Until an entry is installed, the
// button or event that would use it logs that the panel is not there yet and does nothing else.
// Main thread only; an entry lives for the process.
struct HomeEntries {
  std::function<void()> openMap;    // MapUI.BuildMapUI
  std::function<void()> openShops;  // ShopsUI.BuildShopsUI
  // FastUI.BuildFastUI with the action to run once fast time has started.
  std::function<void(std::function<void()> onStarted)> openFast;
  std::function<void()> openTreeList;                     // TreeListUI.BuildTreeListUI
  std::function<void()> openMissions;                     // MissionsUI.BuildMissionsUI
  std::function<void()> openUpgradeList;                  // UpgradeListUI.BuildUpgradeListUI
  std::function<void()> openSettings;                     // SettingsUI.BuildSettingsUI
  std::function<void(const ActivityData&)> openActivity;  // ActivityUI.BuildActivityUI
  std::function<void()> openNews;                         // NewsUI.BuildNewsUI
  std::function<void()> openEmails;                       // EmailsUI.BuildEmailsUI
  // TreeInfoUI.BuildTreeInfoUI with the plot's fruit type and its upgrade and automatic-harvest
  // actions.
  std::function<void(int32_t ft, std::function<void()> upgrade, std::function<void()> autoPick)>
      openTreeInfo;
  // OfflineListUI.BuildOfflineListUI with the fruits harvested per fruit type.
  std::function<void(const std::map<int32_t, int64_t>& fruitsNum)> openOfflineList;
  std::function<void()> openRate;  // RateUI, when the rating is due
  // The news service: whether unread news exist, and the check of all news for unread ones.
  std::function<bool()> isUnreadNews;
  std::function<void()> checkAllNewsUnread;

  static HomeEntries& Get();
};

// Runs an installed entry, or logs that its panel is not there ("<name>面板未接入").
void LogMissingEntry(const char* name);
template <class F, class... Args>
void OpenEntry(const F& entry, const char* name, Args&&... args) {
  if (!entry) {
    LogMissingEntry(name);
    return;
  }
  auto copy = entry;  // the panel may install entries again while it opens
  copy(std::forward<Args>(args)...);
}

}  // namespace ui
