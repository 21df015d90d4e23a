#include "sdk/ui/sdk_view_kit.h"

#include "platform/screen/button.h"
#include "platform/screen/image.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/text.h"

namespace sdk::kit {

std::shared_ptr<platform::Sprite> SdkSprite(std::string_view name) {
  auto asset = platform::ResourceCache::Request("Prefabs/Sprite/SDK/" + std::string(name))->asset();
  return asset ? asset->sprite() : nullptr;
}

platform::Node* Place(platform::Node* parent, std::string name, platform::Vec2 anchor,
                      platform::Vec2 offset, platform::Vec2 size) {
  platform::Node* node = parent->AddChild(std::move(name));
  node->SetAnchors(anchor, anchor);
  node->SetAnchoredPosition(offset);
  node->SetSizeDelta(size);
  return node;
}

platform::Node* Fill(platform::Node* parent, std::string name) {
  platform::Node* node = parent->AddChild(std::move(name));
  node->Stretch();
  return node;
}

platform::Image* AddImage(platform::Node* node, std::string_view sprite, platform::Color color) {
  auto* image = node->AddComponent<platform::Image>();
  if (!sprite.empty()) {
    image->SetSprite(SdkSprite(sprite));
  }
  image->SetColor(color);
  return image;
}

platform::Text* AddText(platform::Node* node, int fontSize, platform::Color color, int alignment) {
  auto* text = node->AddComponent<platform::Text>();
  text->SetFontSize(fontSize);
  text->SetColor(color);
  text->SetAlignment(static_cast<platform::Text::Align>(alignment));
  text->SetRaycastTarget(false);
  return text;
}

platform::Image* AddBlocker(platform::Node* parent, float alpha) {
  return AddImage(Fill(parent, "blocker"), "", {0, 0, 0, alpha});
}

platform::Button* AddButton(platform::Node* parent, std::string name, std::string_view sprite,
                            platform::Vec2 anchor, platform::Vec2 offset, platform::Vec2 size,
                            const std::string& labelName, int fontSize, platform::Text** label) {
  platform::Node* node = Place(parent, std::move(name), anchor, offset, size);
  AddImage(node, sprite);
  auto* button = node->AddComponent<platform::Button>();
  if (label != nullptr) {
    platform::Node* labelNode = node->AddChild(labelName);
    labelNode->Stretch({16, 4}, {-16, 0});
    *label = AddText(labelNode, fontSize, kWhite);
  }
  return button;
}

platform::InputField* AddInput(platform::Node* parent, std::string name, platform::Vec2 anchor,
                               platform::Vec2 offset, platform::Vec2 size) {
  platform::Node* node = Place(parent, std::move(name), anchor, offset, size);
  // The input box is drawn at each width it is used at.
  AddImage(node, "input" + std::to_string(static_cast<int>(size.x)));
  auto* field = node->AddComponent<platform::InputField>();
  platform::Node* textNode = node->AddChild("Text");
  textNode->Stretch({24, 0}, {-24, 0});
  field->textComponent =
      AddText(textNode, 30, kInk, static_cast<int>(platform::Text::Align::MiddleLeft));
  field->textComponent->SetWrap(false);
  platform::Node* placeholderNode = node->AddChild("Placeholder");
  placeholderNode->Stretch({24, 0}, {-24, 0});
  field->placeholder =
      AddText(placeholderNode, 24, kMuted, static_cast<int>(platform::Text::Align::MiddleLeft));
  return field;
}

}  // namespace sdk::kit
