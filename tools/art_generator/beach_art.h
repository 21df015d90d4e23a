#pragma once

#include <filesystem>

namespace art {

// The beach game's pictures: the creatures and the trash that lie buried (Fish/fish_<type>),
// and under Prefabs/Sprite/Beach/ the sand of a layer, a sand cell, a hole's edge, a dig spot,
// the pickable mark, the fish tank, its edit button and the cover of a variant not yet caught.
// Returns the number of files that could not be written.
int MakeBeachArt(const std::filesystem::path& resources);

}  // namespace art
