/*
 * Fills two HomeEntries hooks with lambdas that look their panel up at each call, so a null lookup
 * simply opens nothing.
 */
#include "ui/settings/settings_entries.h"

#include "ui/framework/global_ui.h"
#include "ui/home/home_entries.h"
#include "ui/settings/rate_ui.h"
#include "ui/settings/settings_ui.h"

namespace ui {

void InstallSettingsEntries() {
  HomeEntries& entries = HomeEntries::Get();
  entries.openSettings = [] {
    if (SettingsUI* settings = GlobalUI::settingsUI()) {
      settings->BuildSettingsUI();
    }
  };
  entries.openRate = [] {
    if (RateUI* rate = GlobalUI::rateUI()) {
      rate->BuildRateUI();
    }
  };
}

}  // namespace ui
