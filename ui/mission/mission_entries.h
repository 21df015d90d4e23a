#pragma once

namespace ui {

// Installs the home screen's entry of the missions panel (HomeEntries::openMissions). Main
// thread; once at start-up.
void InstallMissionEntries();

}  // namespace ui
