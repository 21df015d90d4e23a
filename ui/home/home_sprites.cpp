/*
 * Looks sprites up in the asset cache and builds fruit keys: type 3 gives "Prefabs/Sprite/fruit3".
 */
#include "ui/home/home_sprites.h"

#include "game/resources/global_resources.h"
#include "platform/screen/resource_cache.h"

namespace ui {

std::shared_ptr<platform::Sprite> CachedSprite(std::string_view path) {
  game::GlobalResources::Asset asset = game::GlobalResources::resourceForKey(path);
  return asset != nullptr ? asset->sprite() : nullptr;
}

std::string FruitSpritePath(int fruitType) {
  return "Prefabs/Sprite/fruit" + std::to_string(fruitType);
}

}  // namespace ui
