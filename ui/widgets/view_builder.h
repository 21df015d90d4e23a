#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/screen/geometry.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"

namespace platform {
class Sprite;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// Small helpers with which the game's template builders lay out their nodes in design units
// (anchors and pivot centred unless a helper says otherwise). Every node is named by the field
// the panel keeps it in, so input scripts and tree dumps can name it. Main thread only.

// The look of the game's panels, shared by every template.
namespace look {
inline const platform::Color kInk = platform::Color::Rgba8(93, 64, 55);       // dark brown text
inline const platform::Color kLight = platform::Color::Rgba8(255, 255, 255);  // text on buttons
inline const platform::Color kDim = platform::Color::Rgba8(0, 0, 0, 150);     // backdrops
inline const platform::Color kGold = platform::Color::Rgba8(255, 213, 79);
// The game's own frame art (tools/art_generator, frame_art.cpp).
constexpr const char* kPanel = "Prefabs/Sprite/Frame/panel";
constexpr const char* kPanelInner = "Prefabs/Sprite/Frame/panelInner";
constexpr const char* kTitleBar = "Prefabs/Sprite/Frame/titleBar";
constexpr const char* kButtonGreen = "Prefabs/Sprite/Frame/buttonGreen";
constexpr const char* kButtonOrange = "Prefabs/Sprite/Frame/buttonOrange";
constexpr const char* kButtonBlue = "Prefabs/Sprite/Frame/buttonBlue";
constexpr const char* kButtonGray = "Prefabs/Sprite/Frame/buttonGray";
constexpr const char* kClose = "Prefabs/Sprite/Frame/close";
constexpr const char* kHelp = "Prefabs/Sprite/Frame/help";
constexpr const char* kRedDot = "Prefabs/Sprite/Frame/redDot";
constexpr const char* kLock = "Prefabs/Sprite/Frame/lock";
constexpr const char* kAd = "Prefabs/Sprite/Frame/ad";
constexpr const char* kStar = "Prefabs/Sprite/Frame/star";
constexpr const char* kCheckBox = "Prefabs/Sprite/Frame/checkBox";
constexpr const char* kCheckMark = "Prefabs/Sprite/Frame/checkMark";
constexpr const char* kProgressBg = "Prefabs/Sprite/Frame/progressBg";
constexpr const char* kProgressFill = "Prefabs/Sprite/Frame/progressFill";
constexpr const char* kCounter = "Prefabs/Sprite/Frame/counter";
constexpr const char* kToast = "Prefabs/Sprite/Frame/toast";
constexpr const char* kSpinnerBlade = "Prefabs/Sprite/Frame/spinnerBlade";
constexpr const char* kRays = "Prefabs/Sprite/Frame/rays";
constexpr const char* kHand = "Prefabs/Sprite/Frame/hand";
constexpr const char* kMaskRing = "Prefabs/Sprite/Frame/maskRing";
constexpr const char* kDialog = "Prefabs/Sprite/Frame/dialog";
constexpr const char* kStripe = "Prefabs/Sprite/Frame/stripe";
constexpr const char* kItemFrame = "Prefabs/Sprite/Frame/itemFrame";
constexpr const char* kInputBox = "Prefabs/Sprite/Frame/inputBox";
constexpr int kTitleSize = 40;
constexpr int kBodySize = 30;
constexpr int kButtonSize = 32;
constexpr int kSmallSize = 24;
}  // namespace look

// A picture of the resources, loaded through the engine's cache; null when it cannot be had.
std::shared_ptr<platform::Sprite> SpriteAt(std::string_view path);

// Registers the builder under the path unless one is registered there.
void EnsureTemplate(std::string_view path, platform::UiTemplates::Builder builder);

// A plain node of the given size at the anchored position.
platform::Node* AddNode(platform::Node* parent, std::string name, platform::Vec2 size,
                        platform::Vec2 position = {});
// A node stretched over its parent (insets left/bottom and right/top).
platform::Node* AddStretched(platform::Node* parent, std::string name,
                             platform::Vec2 offsetMin = {}, platform::Vec2 offsetMax = {});
// A picture; size {0, 0} takes the picture's own size.
platform::Image* AddImage(platform::Node* parent, std::string name, std::string_view spritePath,
                          platform::Vec2 size = {}, platform::Vec2 position = {});
// The nine-slice borders of one of the frame pictures above (none for other pictures).
platform::Image::Borders FrameBorders(std::string_view spritePath);
// A frame or button picture that keeps its corners at any size (nine-slice).
platform::Image* AddFrame(platform::Node* parent, std::string name, std::string_view spritePath,
                          platform::Vec2 size, platform::Vec2 position = {});
// A plain coloured rectangle.
platform::Image* AddColor(platform::Node* parent, std::string name, platform::Color color,
                          platform::Vec2 size, platform::Vec2 position = {});
// A text box (no text yet: texts come from the translations when the panel is built).
platform::Text* AddText(platform::Node* parent, std::string name, int fontSize, platform::Vec2 size,
                        platform::Vec2 position = {}, platform::Color color = look::kInk,
                        platform::Text::Align align = platform::Text::Align::MiddleCenter);
// A button on a frame picture, with an alternate (greyed) look when one is given.
sdk::ZylButton* AddButton(platform::Node* parent, std::string name, std::string_view spritePath,
                          platform::Vec2 size, platform::Vec2 position = {},
                          std::string_view alternatePath = {});

// A callable that runs f only while the node lives (its weak handle still gives it and no
// destroy is pending): replies and timers that arrive after a panel was destroyed do nothing.
bool ViewAlive(const platform::NodeRef& ref);
template <class F>
auto WhileAlive(platform::Node* node, F f) {
  return [ref = node != nullptr ? node->ref() : platform::NodeRef(),
          f = std::move(f)](auto&&... args) mutable {
    if (ViewAlive(ref)) {
      f(std::forward<decltype(args)>(args)...);
    }
  };
}

}  // namespace ui
