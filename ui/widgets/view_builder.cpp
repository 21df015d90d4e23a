/*
 * Creates the nodes and components from which the game's panels are laid out. The helpers build on
 * each other: AddButton uses AddFrame, which uses AddImage, which uses AddNode, and each adds one
 * thing to the result. Pictures come from SpriteAt by path and their nine-slice borders from the
 * table in FrameBorders. What is created hangs under the given parent, which must not be null.
 */
#include "ui/widgets/view_builder.h"

#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/sprite.h"
#include "sdk/zyl_button.h"

namespace ui {

using platform::Node;
using platform::Vec2;

std::shared_ptr<platform::Sprite> SpriteAt(std::string_view path) {
  // An empty path means no picture and makes no request to the cache.
  if (path.empty()) {
    return nullptr;
  }
  auto asset = platform::ResourceCache::Request(path)->asset();
  return asset ? asset->sprite() : nullptr;
}

// The first registration wins: a later builder for the same path is dropped, so calling this again
// is harmless.
void EnsureTemplate(std::string_view path, platform::UiTemplates::Builder builder) {
  if (!platform::UiTemplates::Has(path)) {
    platform::UiTemplates::Register(std::string(path), std::move(builder));
  }
}

Node* AddNode(Node* parent, std::string name, Vec2 size, Vec2 position) {
  Node* node = parent->AddChild(std::move(name));
  node->SetSizeDelta(size);
  node->SetAnchoredPosition(position);
  return node;
}

Node* AddStretched(Node* parent, std::string name, Vec2 offsetMin, Vec2 offsetMax) {
  Node* node = parent->AddChild(std::move(name));
  node->Stretch(offsetMin, offsetMax);
  return node;
}

platform::Image* AddImage(Node* parent, std::string name, std::string_view spritePath, Vec2 size,
                          Vec2 position) {
  Node* node = AddNode(parent, std::move(name), size, position);
  auto* image = node->AddComponent<platform::Image>();
  image->SetSprite(SpriteAt(spritePath));
  // The picture's own size is used only if both sides are zero or less; {0, 50} is kept as it
  // stands. This has to follow SetSprite, which supplies the picture to measure.
  if (size.x <= 0 && size.y <= 0) {
    image->SetNativeSize();
  }
  // Pictures let clicks through by default, so decoration laid over a button does not block it.
  // AddButton switches this back on for its own frame.
  image->SetRaycastTarget(false);
  return image;
}

// The paths are compared by content, not by pointer. A frame picture that is to keep its corners
// needs an entry here; without one AddFrame sets default borders.
platform::Image::Borders FrameBorders(std::string_view spritePath) {
  // The corners of each frame picture of the generator (frame_art.cpp), in its pixels.
  struct Entry {
    const char* path;
    platform::Image::Borders borders;
  };
  static const Entry kFrames[] = {
      {look::kPanel, {40, 40, 40, 40}},        {look::kPanelInner, {24, 24, 24, 24}},
      {look::kTitleBar, {48, 0, 48, 0}},       {look::kButtonGreen, {34, 24, 34, 20}},
      {look::kButtonOrange, {34, 24, 34, 20}}, {look::kButtonBlue, {34, 24, 34, 20}},
      {look::kButtonGray, {34, 24, 34, 20}},   {look::kDialog, {34, 34, 34, 34}},
      {look::kItemFrame, {26, 26, 26, 26}},    {look::kInputBox, {22, 22, 22, 22}},
      {look::kCounter, {36, 0, 36, 0}},        {look::kToast, {24, 24, 24, 24}},
      {look::kProgressBg, {16, 0, 16, 0}},     {look::kProgressFill, {16, 0, 16, 0}},
  };
  for (const Entry& e : kFrames) {
    if (spritePath == e.path) {
      return e.borders;
    }
  }
  return {};
}

platform::Image* AddFrame(Node* parent, std::string name, std::string_view spritePath, Vec2 size,
                          Vec2 position) {
  platform::Image* image = AddImage(parent, std::move(name), spritePath, size, position);
  image->SetBorders(FrameBorders(spritePath));
  return image;
}

// Sets no sprite, only the colour. Like the pictures it takes no raycasts, so a backdrop that
// should stop clicks must have them switched on by its owner.
platform::Image* AddColor(Node* parent, std::string name, platform::Color color, Vec2 size,
                          Vec2 position) {
  Node* node = AddNode(parent, std::move(name), size, position);
  auto* image = node->AddComponent<platform::Image>();
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

platform::Text* AddText(Node* parent, std::string name, int fontSize, Vec2 size, Vec2 position,
                        platform::Color color, platform::Text::Align align) {
  Node* node = AddNode(parent, std::move(name), size, position);
  auto* text = node->AddComponent<platform::Text>();
  text->SetFontSize(fontSize);
  text->SetColor(color);
  text->SetAlignment(align);
  text->SetRaycastTarget(false);
  return text;
}

sdk::ZylButton* AddButton(Node* parent, std::string name, std::string_view spritePath, Vec2 size,
                          Vec2 position, std::string_view alternatePath) {
  platform::Image* image = AddFrame(parent, std::move(name), spritePath, size, position);
  // Undoes the setting from AddImage: the frame is what receives the button's clicks.
  image->SetRaycastTarget(true);
  auto* button = image->node()->AddComponent<sdk::ZylButton>();
  if (!alternatePath.empty()) {
    button->SetAlternateSprite(SpriteAt(alternatePath));
  }
  return button;
}

// Both checks are needed: a node marked for destruction can still be reached through its handle
// until it is really gone.
bool ViewAlive(const platform::NodeRef& ref) {
  Node* node = ref.Get();
  return node != nullptr && !node->destroyPending();
}

}  // namespace ui
