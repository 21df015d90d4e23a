#pragma once

namespace ui {

// Installs what opens the shop: the home screen's entry (HomeEntries::openShops) and the resource
// bar's gold and diamond counters. Main thread; once at start-up.
void InstallShopEntries();

}  // namespace ui
