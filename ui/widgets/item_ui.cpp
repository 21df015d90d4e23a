/*
 * Draws an item as an icon, an amount and a background. The overloads for mails, attachments,
 * typed items and reward entries each reduce their input until it reaches the resource overload,
 * which does the drawing. Input that cannot be reduced to a resource is logged and draws nothing.
 * The image and text pointers may be null in most of these paths, and a null part is skipped.
 */
#include "ui/widgets/item_ui.h"

#include <string>

#include "game/resources/global_resources.h"
#include "game/state/email_info.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "protocol/player_db_data.pb.h"
#include "sdk/zyl_math.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;

// A key that is not in the cache gives a null sprite, which the callers pass on to the image, so
// the previous picture is not kept.
std::shared_ptr<platform::Sprite> Cached(const std::string& key) {
  auto asset = game::GlobalResources::resourceForKey(key);
  return asset != nullptr ? asset->sprite() : nullptr;
}

const char* CaseName(protocol::AnyItem::AnyItemCase itemCase) {
  switch (itemCase) {
    case protocol::AnyItem::kGold:
      return "Gold";
    case protocol::AnyItem::kTree:
      return "Tree";
    case protocol::AnyItem::kDiamond:
      return "Diamond";
    case protocol::AnyItem::kEnergy:
      return "Energy";
    case protocol::AnyItem::kAds:
      return "Ads";
    case protocol::AnyItem::ANY_ITEM_NOT_SET:
      break;
  }
  return "None";
}

}  // namespace

void ItemUI::BuildItemUI(protocol::ResourceType rt, int64_t count, bool /*shop*/) {
  const std::string name = ResourceTypeName(rt);
  if (iconImage != nullptr) {
    iconImage->SetSprite(Cached("Prefabs/Sprite/" + name));
  }
  if (countText != nullptr) {
    // Only gold goes through the currency formatter; the other resources print their full number.
    countText->SetText(rt == protocol::ResourceGold ? sdk::ZylMath::CurrencyToString(count, true)
                                                    : std::to_string(count));
  }
  if (bgImage != nullptr) {
    bgImage->SetSprite(Cached("Prefabs/Sprite/Bg" + name));
    bgImage->SetColor({1, 1, 1, 1});  // a reused view may have been tinted
  }
}

void ItemUI::BuildItemUI(const protocol::AnyItem& item) {
  switch (item.any_item_case()) {
    case protocol::AnyItem::kGold:
      BuildItemUI(protocol::ResourceGold, item.gold().gold_delta(), false);
      break;
    case protocol::AnyItem::kDiamond:
      BuildItemUI(protocol::ResourceDiamond, item.diamond().diamond_delta(), false);
      break;
    case protocol::AnyItem::kEnergy:
      BuildItemUI(protocol::ResourceEnergy, item.energy().energy_delta(), false);
      break;
    // Tree and ads entries end here as well as an entry with nothing set; CaseName supplies the
    // word for the log.
    default:
      platform::EngineLog::Error(std::string("未处理的类型：") + CaseName(item.any_item_case()));
      break;
  }
}

void ItemUI::BuildItemUI(protocol::GlobalItemType type, int32_t subType, int32_t num) {
  if (type == protocol::GlobalItemResource) {
    // The cast to ResourceType selects the overload that draws. For this kind, subType carries the
    // resource and num the amount.
    BuildItemUI(static_cast<protocol::ResourceType>(subType), num, false);
    return;
  }
  const std::string name = protocol::GlobalItemType_IsValid(type)
                               ? protocol::GlobalItemType_Name(type)
                               : std::to_string(type);
  platform::EngineLog::Error("未处理类型:" + name);
}

void ItemUI::BuildItemUI(const game::EmailObject& object) {
  // The first argument's enum type decides between the two overloads with three parameters, so the
  // cast must name GlobalItemType.
  BuildItemUI(static_cast<protocol::GlobalItemType>(object.type), object.subtype, object.num);
}

void ItemUI::BuildItemUI(const game::EmailInfo& mail) {
  if (mail.data.objects.empty()) {
    if (iconImage != nullptr) {
      iconImage->SetSprite(Cached("Prefabs/Sprite/email"));
    }
    if (countText != nullptr) {
      countText->SetText("");
    }
    if (frameImage != nullptr) {
      frameImage->SetSprite(Cached("Prefabs/Sprite/BgResourceDiamond"));
    }
    return;
  }
  // Only the first attachment is drawn, however many the mail holds. The empty case has returned
  // above, so front() is valid here.
  BuildItemUI(mail.data.objects.front());
}

void ItemUI::SetGray(bool gray) {
  // Stays null when gray is false, which clears the material. It is also null when the grey
  // material is not in the cache, and the view then looks the same as with false.
  std::shared_ptr<platform::Material> material;
  if (gray) {
    auto asset = game::GlobalResources::resourceForKey("Material/Gray");
    material = asset != nullptr ? asset->material() : nullptr;
  }
  for (platform::Image* image : {iconImage, frameImage}) {
    if (image != nullptr) {
      image->SetMaterial(material);
    }
  }
}

// Builds the parts from back to front: the frame is the root, then come the background, the icon
// and the amount. The icon is raised by 12 and the amount lowered by 36 to keep them apart.
ItemUI* AddItemUI(Node* parent, const char* name) {
  platform::Image* frame = AddFrame(parent, name, look::kItemFrame, {120, 120});
  auto* item = frame->node()->AddComponent<ItemUI>();
  item->frameImage = frame;
  item->bgImage = AddImage(frame->node(), "bgImage", "", {104, 104});
  item->iconImage = AddImage(frame->node(), "iconImage", "", {76, 76}, {0, 12});
  item->countText =
      AddText(frame->node(), "countText", look::kSmallSize, {112, 46}, {0, -36}, look::kInk);
  // Long amounts shrink down to size 14 rather than spill out of the 112 x 46 box.
  FitToBox(item->countText, 14);
  return item;
}

void RegisterItemTemplate() {
  EnsureTemplate(kItemUITemplate, [](Node* parent) { return AddItemUI(parent, "ItemUI")->node(); });
}

}  // namespace ui
