#pragma once

#include <filesystem>

namespace art {

// The title screen's pictures (Prefabs/Sprite/Title/): the farm landscape behind it for portrait
// and landscape screens, a title board per language with the game's name from the SDK's
// translation table (sdkLogo) in that language's font, the prompt's and the notice's plates and
// the repair button. Returns the number of files that could not be made.
int MakeTitleArt(const std::filesystem::path& resources);

}  // namespace art
