#pragma once

#include <filesystem>

namespace art {

// The home screen's pictures (Prefabs/Sprite/Home/: a plot's ground, tree shadow,
// ripening ring, swipe trail, the plot's sign and edit button, the entry buttons and their
// icons). Returns the number of files that could not be written.
int MakeHomeArt(const std::filesystem::path& resources);

}  // namespace art
