#pragma once

#include <cstdint>

#include "platform/screen/component.h"
#include "protocol/enum.pb.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace protocol {
class AnyItem;
}

namespace game {
struct EmailObject;
class EmailInfo;
}  // namespace game

namespace ui {

// The icon with an amount that stands for one reward, cost or mail attachment. Pictures come
// from the resource cache (GlobalResources.resourceForKey), so only preloaded keys show. Kinds
// without a picture are logged and leave the view as it was.
class ItemUI : public platform::Component {
 public:
  platform::Image* bgImage = nullptr;  // optional
  platform::Image* iconImage = nullptr;
  platform::Text* countText = nullptr;
  platform::Image* frameImage = nullptr;  // the view's own picture

  // The resource's icon and background; gold abbreviated, others in full.
  void BuildItemUI(protocol::ResourceType rt, int64_t count, bool shop);
  // The change of a gold, diamond or energy entry.
  void BuildItemUI(const protocol::AnyItem& item);
  // GlobalItemResource shows the resource subType (a ResourceType value); other kinds are logged.
  void BuildItemUI(protocol::GlobalItemType type, int32_t subType, int32_t num);
  void BuildItemUI(const game::EmailObject& object);
  // A plain mail shows the mail icon; otherwise its first attachment.
  void BuildItemUI(const game::EmailInfo& mail);
  // Grey icon and frame ("Material/Gray"), or their own looks again.
  void SetGray(bool gray);
};

constexpr const char* kItemUITemplate = "Prefabs/UI/ItemUI";
// Registers the item view's template (120 x 120) under kItemUITemplate on first use.
void RegisterItemTemplate();
ItemUI* AddItemUI(platform::Node* parent, const char* name);

}  // namespace ui
