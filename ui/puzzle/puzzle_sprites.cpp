/*
 * Builds asset paths by putting a number straight after a fixed prefix, so piece type 3 gives
 * puzzle3, or puzzleLight3 when selected, and looks up a path's sprite in the shared asset cache,
 * passing a missing asset on as null.
 */
#include "ui/puzzle/puzzle_sprites.h"

#include "game/resources/global_resources.h"
#include "platform/screen/resource_cache.h"

namespace ui {

std::string PieceSpritePath(int32_t type, bool selected) {
  return std::string(selected ? "Prefabs/Sprite/puzzleLight" : "Prefabs/Sprite/puzzle") +
         std::to_string(type);
}

std::string SeedSpritePath(int32_t stage) {
  return "Prefabs/Sprite/seed" + std::to_string(stage);
}

std::string FruitIconPath(int32_t fruitType) {
  return "Prefabs/Sprite/fruit" + std::to_string(fruitType);
}

std::shared_ptr<platform::Sprite> CachedPicture(std::string_view path) {
  game::GlobalResources::Asset asset = game::GlobalResources::resourceForKey(path);
  return asset != nullptr ? asset->sprite() : nullptr;
}

}  // namespace ui
