#pragma once

namespace ui {

// Installs what opens the settings panel from the home screen's settings button
// (HomeEntries::openSettings) and the rating prompt when the rating is due (openRate).
// Main thread; once at start-up.
void InstallSettingsEntries();

}  // namespace ui
