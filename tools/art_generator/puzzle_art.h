#pragma once

#include <filesystem>

namespace art {

// The sowing puzzle's and the level map's pictures (Prefabs/Sprite/Puzzle/: the field behind
// the board, the board, grass strips, the chain mark, the top bar with its back button, step
// badge and goal slots, the "+" button, the defeat's ribbon and wilted sprout, the map, the
// cloud over locked levels and a level's field). Returns the number of files that could not be
// written.
int MakePuzzleArt(const std::filesystem::path& resources);

}  // namespace art
