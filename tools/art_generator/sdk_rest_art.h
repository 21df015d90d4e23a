#pragma once

#include <filesystem>

namespace art {

// The pictures of the SDK's account, zone, real-name, minors and privacy panels
// (Prefabs/Sprite/SDK/): the rows and their small buttons, the login-type icons, the in-use
// mark, the real-name tag, the minors badge and the privacy text's backdrop. Returns the number
// of files that could not be written.
int MakeSdkRestArt(const std::filesystem::path& resources);

}  // namespace art
