#pragma once

#include <cstdint>
#include <vector>

#include "game/beach/beach_fish_data.h"
#include "game/beach/fish_type.h"
#include "sdk/zyl_color.h"
#include "sdk/zyl_math.h"

namespace game {

// The beach-combing game's settings and state, and the generator of a beach: sand cells in
// hexagonal rows, several layers deep, with sea creatures and trash buried at cells and layers.
// No screen or flow of the game uses them. They are class-wide, as the game manager keeps its
// own settings; a game manager takes them by deriving from this class. Main thread only (the
// generator draws from the SDK's one random generator, ZylMath).
//
// The beach lies in its own units: rows of cells stacked upward from row 0, each row centred on
// x = 0, the whole beach BeachWidth() across and BeachHeight() high from y = -GridRadius up.
class BeachSettings {
 public:
  static inline const sdk::Color GridColor{253 / 255.0f, 247 / 255.0f, 185 / 255.0f, 1};
  // The beach's layers; each generation sets it to the map id + 2.
  static inline int32_t LayerCount = 2;
  static constexpr int32_t GridX = 3;             // cells in an even row
  static constexpr int32_t GridXMin = GridX - 1;  // cells in an odd row
  static constexpr int32_t GridY = 4;             // rows
  static constexpr float GridRadius = 100;
  static constexpr float GridRadiusX = GridRadius * 0.866025f;  // x cos 30 degrees
  static constexpr float GridRadiusOffset = 1;
  static constexpr float GridRadiusMin = GridRadius - GridRadiusOffset;
  static constexpr float GridOffsetY = 10;
  static constexpr float BeachOffsetY = 0;

  // The generated beach: its items, highest layer first.
  static inline std::vector<BeachFishData> fishDataList;
  static inline int32_t fishCount = 0;  // creatures placed
  static inline int32_t fishCountPicked = 0;
  static inline int32_t mapID = 0;
  static inline int32_t shovelCount = 0;

  // The cells of row y.
  static int RowWidth(int y);
  // The centre of column x in row y of a row of w cells.
  static sdk::Vector2 PositionWithGrid(int x, int y, int w);
  static float BeachWidth();
  static float BeachHeight();

  // A new beach for the map (ids 0 to 2): one to three kinds of creature, each once or, at most
  // once a beach, as a nest of three to five at one cell; one of them, never the first, may lie
  // on top; then one to three pieces of trash. A map without tables is an error (logged, false)
  // and leaves the beach as it was.
  static bool BeachCombing(int32_t mapID);
  // Places one item of the type at the cell (x column, y row, z layer): at a random point of
  // the cell, kept inside the beach, with the cells that must be dug to reach it.
  static void AddFishData(FishType type, Vector3Int cell);

  // (1 + 0.1 w) to the power 1/3: weight 0 draws at size 1, 70 at size 2.
  static float SizeScaleWithWeight(int32_t w);
  // The type's picture size at that weight's scale.
  static sdk::Vector2 SizeWithWeight(FishType type, int32_t w);
  // Below 30 small, below 60 mid, below 90 big, else max.
  static FishSizeType SizeTypeWithWeight(int32_t w);
};

}  // namespace game
