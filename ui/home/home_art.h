/*
 * Names the home screen's pictures by their resource paths, so that code refers to a constant
 * instead of repeating the text.
 */
#pragma once

// The home screen's own pictures (tools/art_generator, home_art.cpp). The pictures the rules'
// keys name (fruits, trees, clouds) are looked up by those keys instead.
namespace ui::home_art {

// A path is plain text to the compiler: CachedSprite returns null for one that is not in the
// cache, so a changed path must match the asset's key and be preloaded. Being constexpr, the
// pointers have internal linkage, and the header can be included from several sources without
// clashing definitions.
constexpr const char* kGround = "Prefabs/Sprite/Home/ground";
constexpr const char* kTreeShadow = "Prefabs/Sprite/Home/treeShadow";
constexpr const char* kRing = "Prefabs/Sprite/Home/ring";
constexpr const char* kRingTrack = "Prefabs/Sprite/Home/ringTrack";
constexpr const char* kTrail = "Prefabs/Sprite/Home/trail";
constexpr const char* kEdit = "Prefabs/Sprite/Home/edit";
constexpr const char* kNamePlate = "Prefabs/Sprite/Home/namePlate";
constexpr const char* kRoundButton = "Prefabs/Sprite/Home/roundButton";
constexpr const char* kBigButton = "Prefabs/Sprite/Home/bigButton";
constexpr const char* kLabel = "Prefabs/Sprite/Home/label";
constexpr const char* kEnergyBar = "Prefabs/Sprite/Home/energyBar";
constexpr const char* kIconAll = "Prefabs/Sprite/Home/iconAll";
constexpr const char* kIconUpgrade = "Prefabs/Sprite/Home/iconUpgrade";
constexpr const char* kIconPlant = "Prefabs/Sprite/Home/iconPlant";
constexpr const char* kIconQuicken = "Prefabs/Sprite/Home/iconQuicken";
constexpr const char* kIconMission = "Prefabs/Sprite/Home/iconMission";
constexpr const char* kIconShop = "Prefabs/Sprite/Home/iconShop";
constexpr const char* kIconSetting = "Prefabs/Sprite/Home/iconSetting";
constexpr const char* kIconNews = "Prefabs/Sprite/Home/iconNews";
constexpr const char* kIconEmail = "Prefabs/Sprite/Home/iconEmail";

}  // namespace ui::home_art
