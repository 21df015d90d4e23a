#pragma once

#include <filesystem>

namespace art {

// The pictures of the mail, news, settings, gift-code and rating panels (Prefabs/Sprite/PanelsB/:
// the mail and news row cards, the letter paper of a detail, the settings rows' icons, the
// official account's QR code, the chat-group bubble, the gift box and the rating stars). Returns
// the number of files that could not be written.
int MakePanelsBArt(const std::filesystem::path& resources);

}  // namespace art
