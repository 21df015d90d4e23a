#pragma once

namespace ui::beach_look {

// The beach game's own pictures (tools/art_generator, beach_art.cpp).
constexpr const char* kSand = "Prefabs/Sprite/Beach/sand";
constexpr const char* kGrid = "Prefabs/Sprite/Beach/grid";
constexpr const char* kHole = "Prefabs/Sprite/Beach/hole";
constexpr const char* kHoleRim = "Prefabs/Sprite/Beach/holeRim";
constexpr const char* kBuried = "Prefabs/Sprite/Beach/buried";
constexpr const char* kPickable = "Prefabs/Sprite/Beach/pickable";
constexpr const char* kTank = "Prefabs/Sprite/Beach/tank";
constexpr const char* kEdit = "Prefabs/Sprite/Beach/edit";
constexpr const char* kCover = "Prefabs/Sprite/Beach/cover";

// The materials a hole and a dug cell cut with.
constexpr const char* kCutCircle = "Material/CutCircle";
constexpr const char* kCutHexagon = "Material/CutHexagon";

}  // namespace ui::beach_look
