#pragma once

#include <filesystem>

namespace art {

// The pictures of the tree, boost, shop and mission panels (Prefabs/Sprite/Panels/): the cell
// card and list row, the lock cover of an upgrade, the empty star slot, the countdown clock, the
// icons of the six upgrades, the hourglass of fast time and the moon of the offline report.
// Returns the number of files that could not be written.
int MakePanelsArt(const std::filesystem::path& resources);

}  // namespace art
