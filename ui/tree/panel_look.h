#pragma once

#include <string>
#include <string_view>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_color.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

// The art of the tree, boost, shop and mission panels (tools/art_generator/panels_art.cpp), with
// the corners its frames keep when sized, shared by the four areas' template builders.
namespace ui::panel_look {

constexpr const char* kCard = "Prefabs/Sprite/Panels/card";
constexpr const char* kRow = "Prefabs/Sprite/Panels/row";
constexpr const char* kRowGold = "Prefabs/Sprite/Panels/rowGold";
constexpr const char* kLockCover = "Prefabs/Sprite/Panels/lockCover";
constexpr const char* kPill = "Prefabs/Sprite/Panels/pill";
constexpr const char* kStarEmpty = "Prefabs/Sprite/Panels/starEmpty";
constexpr const char* kClock = "Prefabs/Sprite/Panels/clock";
constexpr const char* kHourglass = "Prefabs/Sprite/Panels/hourglass";
constexpr const char* kMoon = "Prefabs/Sprite/Panels/moon";
// "Prefabs/Sprite/Panels/upgrade" + the upgrade type, 1 to 6.
inline std::string UpgradeIcon(int type) {
  return "Prefabs/Sprite/Panels/upgrade" + std::to_string(type);
}
// The fruit type's picture, as every screen names it.
inline std::string FruitIcon(int type) {
  return "Prefabs/Sprite/fruit" + std::to_string(type);
}

inline platform::Image::Borders BordersOf(std::string_view path) {
  if (path == kCard) {
    return {36, 36, 36, 36};
  }
  if (path == kRow || path == kRowGold) {
    return {30, 30, 30, 30};
  }
  if (path == kLockCover) {
    return {30, 30, 30, 30};
  }
  if (path == kPill) {
    return {22, 0, 22, 0};
  }
  return {};
}

// One of these frames at the given size, its corners kept.
inline platform::Image* AddPanelFrame(platform::Node* parent, std::string name,
                                      std::string_view path, platform::Vec2 size,
                                      platform::Vec2 position = {}) {
  platform::Image* image = AddImage(parent, std::move(name), path, size, position);
  image->SetBorders(BordersOf(path));
  return image;
}

// The countdown to the next refresh: a pill with the clock and its text, centred at height y.
inline platform::Text* AddRefreshCountdown(platform::Node* parent, float y) {
  platform::Image* banner = AddPanelFrame(parent, "refresh", kPill, {520, 56}, {0, y});
  AddImage(banner->node(), "clock", kClock, {44, 44}, {-230, 0});
  platform::Text* text =
      AddText(banner->node(), "refreshText", look::kSmallSize + 4, {400, 50}, {20, 0});
  FitToBox(text, 16);
  return text;
}

// A count on a pill, such as the uses left of the button under it: the text named `name`, its
// pill name + "Bg".
inline platform::Text* AddCountPill(platform::Node* parent, const std::string& name,
                                    platform::Vec2 size, platform::Vec2 position) {
  platform::Image* pill = AddPanelFrame(parent, name + "Bg", kPill, size, position);
  return AddText(pill->node(), name, look::kBodySize - 2, {size.x - 20, size.y - 4});
}

// The colours of gains and counts, as 0-255 components.
inline sdk::Color Rgb(int r, int g, int b) {
  return sdk::ZylColor::ColorWithRGB(r, g, b);
}

}  // namespace ui::panel_look
