#pragma once

#include <vector>

#include "sdk/zyl_math.h"

namespace game {

// A cell of the beach and one of its layers: x the column, y the row, z the layer.
struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;
  bool operator==(const Vector3Int&) const = default;
};

// One buried item of a generated beach.
struct BeachFishData {
  sdk::Vector2 pos;   // on the beach, in its units (BeachSettings)
  sdk::Vector2 size;  // of its picture
  // z = BeachSettings::LayerCount: lying on top of every layer.
  Vector3Int gridIndex;
  // The cells (column, row) to dig open to reach it; none for an item on top.
  std::vector<sdk::Vector2Int> needGridList;
  bool isPickable = false;
  bool isPicked = false;

  // The beach's order: an item in a higher layer comes first (negative), equal layers compare
  // equal.
  int CompareTo(const BeachFishData& other) const;
};

// A dug cell's state; no code makes one.
struct GridData {
  sdk::Vector2 posBase;
  int layerCurrent = 0;
  int x = 0;
  int y = 0;
};

}  // namespace game
