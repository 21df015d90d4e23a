#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Sprite;
}

namespace ui {

// The picture of a resource path from the game's asset cache (GlobalResources.resourceForKey):
// null for a path the start-up did not preload, or one that failed.
std::shared_ptr<platform::Sprite> CachedSprite(std::string_view path);

// "Prefabs/Sprite/fruit" + type, the picture of one fruit.
std::string FruitSpritePath(int fruitType);

}  // namespace ui
