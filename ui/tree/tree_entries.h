#pragma once

namespace ui {

// Installs the home screen's entries of the tree panels: the tree list, the upgrades and a plot's
// tree details (HomeEntries). Main thread; once at start-up.
void InstallTreeEntries();

}  // namespace ui
