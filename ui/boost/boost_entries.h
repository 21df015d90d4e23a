#pragma once

namespace ui {

// Installs the home screen's entries of fast time, the activity and the offline-income report
// (HomeEntries). Main thread; once at start-up.
void InstallBoostEntries();

}  // namespace ui
