#pragma once

#include <filesystem>

namespace art {

// The game frame's pictures (Prefabs/Sprite/Frame/: panel and dialog frames, buttons, icons,
// spinner blade, hand, tutorial mask ring, reward rays) and the fruit-position tables
// (CSV/config_normal.csv, CSV/config_activity.csv) that place the fruits on the tree crowns this
// generator draws. Returns the number of files that could not be written.
int MakeFrameArt(const std::filesystem::path& resources);

}  // namespace art
