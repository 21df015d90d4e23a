#pragma once

#include <filesystem>

namespace art {

// The SDK's pictures (Prefabs/Sprite/SDK/): the login panels' frames at each height they are
// shown at, the dialog, buttons, input boxes, the agreement tick, the eye toggle, the spinner
// blade, the offline badge and the web view's buttons. Returns the number of files that could
// not be written.
int MakeSdkArt(const std::filesystem::path& resources);

}  // namespace art
