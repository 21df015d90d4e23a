#pragma once

#include <string>
#include <string_view>

#include "platform/screen/geometry.h"
#include "platform/screen/image.h"

namespace platform {
class Node;
class ScrollView;
class Text;
}  // namespace platform

namespace ui {
class ItemUI;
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

// An item view emptied before it shows an attachment or a mail: the item view changes only the
// parts it knows a picture for, so a reused view would keep what it showed before for an
// attachment of an unknown kind, or a plain mail's frame.
void ClearItemView(ItemUI* item);

// A body text on a sheet of paper that scrolls when the text is taller than the sheet: the
// viewport ("contentTransform", clipping) holds the text ("contentText"), anchored at its top.
struct ScrollSheet {
  platform::Node* viewport = nullptr;
  platform::ScrollView* scrollView = nullptr;
  platform::Text* text = nullptr;
};
ScrollSheet AddScrollSheet(platform::Node* parent, platform::Vec2 viewportSize,
                           platform::Vec2 position);
// Shows the text from its top: the text's height becomes its preferred height, and scrolling is
// on only when that is more than the viewport's.
void ShowOnSheet(const ScrollSheet& sheet, const std::string& text);

}  // namespace ui::mail_look
