#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/screen/geometry.h"

namespace platform {
class Button;
class Image;
class InputField;
class Node;
class Sprite;
class Text;
}  // namespace platform

namespace sdk::kit {

// Small builders for the SDK's templates. Positions and sizes are design units of the 750 x 1334
// canvas; a node is placed by its anchor in the parent (both anchors at that point) and its
// offset from there. The SDK's pictures live under "Prefabs/Sprite/SDK/".

// Named anchor points of a parent rectangle.
inline constexpr platform::Vec2 kCenter{0.5f, 0.5f};
inline constexpr platform::Vec2 kTop{0.5f, 1};
inline constexpr platform::Vec2 kBottom{0.5f, 0};
inline constexpr platform::Vec2 kTopLeft{0, 1};
inline constexpr platform::Vec2 kTopRight{1, 1};
inline constexpr platform::Vec2 kLeft{0, 0.5f};

// The SDK's picture of that name, or nullptr when it is missing.
std::shared_ptr<platform::Sprite> SdkSprite(std::string_view name);

// A child placed at anchor + offset with the given size.
platform::Node* Place(platform::Node* parent, std::string name, platform::Vec2 anchor,
                      platform::Vec2 offset, platform::Vec2 size);
// A child stretched over its parent.
platform::Node* Fill(platform::Node* parent, std::string name);

// An image of an SDK picture (or a plain colour when sprite is empty).
platform::Image* AddImage(platform::Node* node, std::string_view sprite,
                          platform::Color color = {});
// A text filled later by its panel; it never catches pointers.
platform::Text* AddText(platform::Node* node, int fontSize, platform::Color color,
                        int alignment /* platform::Text::Align */ = 4);
// A full-screen dim that takes every pointer below it.
platform::Image* AddBlocker(platform::Node* parent, float alpha);

// A button on a picture with a label child "<labelName>" stretched over it (inset by 16 on the
// sides), returned through *label.
platform::Button* AddButton(platform::Node* parent, std::string name, std::string_view sprite,
                            platform::Vec2 anchor, platform::Vec2 offset, platform::Vec2 size,
                            const std::string& labelName, int fontSize, platform::Text** label);
// A single-line input on the input box picture, with its text and placeholder children.
platform::InputField* AddInput(platform::Node* parent, std::string name, platform::Vec2 anchor,
                               platform::Vec2 offset, platform::Vec2 size);

// The colours of the SDK's look.
inline constexpr platform::Color kInk{0.36f, 0.25f, 0.22f, 1};    // dark brown text
inline constexpr platform::Color kMuted{0.55f, 0.45f, 0.40f, 1};  // secondary text
inline constexpr platform::Color kWhite{1, 1, 1, 1};
inline constexpr platform::Color kLink{0.12f, 0.47f, 0.85f, 1};

}  // namespace sdk::kit
