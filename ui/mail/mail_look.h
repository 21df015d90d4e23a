#pragma once

#include <string>
#include <string_view>

#include "platform/screen/geometry.h"
#include "platform/screen/image.h"

namespace platform {
class Node;
}

namespace ui::mail_look {

// The mail and news panels' own art (tools/art_generator, panels_b_art.cpp); the rows reuse the
// home screen's megaphone.
constexpr const char* kMailRow = "Prefabs/Sprite/PanelsB/mailRow";
constexpr const char* kNewsRow = "Prefabs/Sprite/PanelsB/newsRow";
constexpr const char* kPaper = "Prefabs/Sprite/PanelsB/paper";
constexpr const char* kNewsIcon = "Prefabs/Sprite/Home/iconNews";

// A row card or a sheet of paper at any size, its corners kept (nine-slice).
platform::Image* AddCard(platform::Node* parent, std::string name, std::string_view spritePath,
                         platform::Vec2 size, platform::Vec2 position = {});

}  // namespace ui::mail_look
