#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Sprite;
}

namespace ui {

// The pictures of the puzzle screen and the level map. Pieces, seeds and fruits are the game's
// shared assets, looked up in the asset cache the start-up fills; the screens' own parts come
// from tools/art_generator (puzzle_art.cpp).
namespace puzzle_art {
constexpr const char* kBg = "Prefabs/Sprite/Puzzle/bg";
constexpr const char* kBoard = "Prefabs/Sprite/Puzzle/board";
constexpr const char* kGrass = "Prefabs/Sprite/Puzzle/grass";
constexpr const char* kLine = "Prefabs/Sprite/Puzzle/line";
constexpr const char* kTopBar = "Prefabs/Sprite/Puzzle/topBar";
constexpr const char* kStepBadge = "Prefabs/Sprite/Puzzle/stepBadge";
constexpr const char* kGoalSlot = "Prefabs/Sprite/Puzzle/goalSlot";
constexpr const char* kBack = "Prefabs/Sprite/Puzzle/back";
constexpr const char* kPlus = "Prefabs/Sprite/Puzzle/plus";
constexpr const char* kSeedBed = "Prefabs/Sprite/Puzzle/seedBed";
constexpr const char* kGreyBar = "Prefabs/Sprite/Puzzle/greyBar";
constexpr const char* kWilted = "Prefabs/Sprite/Puzzle/wilted";
constexpr const char* kMap = "Prefabs/Sprite/Puzzle/map";
constexpr const char* kMapCloud = "Prefabs/Sprite/Puzzle/mapCloud";
constexpr const char* kMapLevel = "Prefabs/Sprite/Puzzle/mapLevel";
constexpr const char* kMapBack = "Prefabs/Sprite/Puzzle/mapBack";
}  // namespace puzzle_art

// "Prefabs/Sprite/puzzle" + type, or "Prefabs/Sprite/puzzleLight" + type when selected.
std::string PieceSpritePath(int32_t type, bool selected);
// "Prefabs/Sprite/seed" + stage.
std::string SeedSpritePath(int32_t stage);
// "Prefabs/Sprite/fruit" + fruit type.
std::string FruitIconPath(int32_t fruitType);
// The picture of a path from the game's asset cache (GlobalResources.resourceForKey): null for
// a path the start-up did not preload.
std::shared_ptr<platform::Sprite> CachedPicture(std::string_view path);

}  // namespace ui
